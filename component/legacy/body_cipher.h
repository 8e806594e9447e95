#pragma once
// The legacy format's cipher for one file, either way: keyed from the key's 8-bit form
// (which must not be empty), with the 32-byte key check the file starts with, and the
// body as one CBC chain after it.
#include "cipher_setup.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane::legacy {

class BodyCipher {
public:
    explicit BodyCipher(std::u16string_view key) { key_file_cipher(cipher_, key, check_); }
    BodyCipher(const BodyCipher&) = delete;
    BodyCipher& operator=(const BodyCipher&) = delete;
    ~BodyCipher();

    // What a file encrypted with this key starts with.
    std::span<const std::uint8_t> key_check() const { return check_; }
    // Whether `stored`, a file's first bytes, is this key's check: false too when it is
    // short (a wrong key, or no legacy file). Constant time.
    bool matches(std::span<const std::uint8_t> stored) const;

    // The body's next bytes, `in` into `out`: the same size, and they may be the same
    // bytes. Every call but the last must take whole 16-byte blocks, or the chain breaks.
    void encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        crypt(cipher_, CryptDirection::encrypt, in.data(), out.data(), in.size());
    }
    void decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        crypt(cipher_, CryptDirection::decrypt, in.data(), out.data(), in.size());
    }

private:
    TCE_rijndael cipher_;
    KeyDigest check_{};
};

} // namespace sorvane::legacy
