#pragma once
#include <stdexcept>

// Misuse of an engine (feeding an unprimed hash, keying with a bad size, ciphering
// without a key) is a programming error; the engines report it by raising these.
class ECE_hash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ECE_cipher : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ECE_blockcipher : public ECE_cipher {
public:
    using ECE_cipher::ECE_cipher;
};
