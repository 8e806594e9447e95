#pragma once
#include "rijndael.h"
#include "sorvane.h"

#include <array>
#include <cstdint>

namespace sorvane {

using KeyDigest = std::array<std::uint8_t, 32>;

// Every stored file and string depends on this keying: a key size of 32 bits, so AES-128
// from the digest's first 4 bytes and 12 zeros, with the encrypted zero block as vector.
void key_cipher(TCE_rijndael& cipher, const KeyDigest& digest);

// CBC in place over any length, continuing the cipher's chain.
void crypt_in_place(TCE_rijndael& cipher, CryptDirection direction, std::uint8_t* data, std::size_t size);

} // namespace sorvane
