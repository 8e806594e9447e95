#pragma once
#include "rijndael.h"
#include "crypt_direction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorvane {

using KeyDigest = std::array<std::uint8_t, 32>;

// Every stored file and string depends on this keying: a key size of 32 bits, so AES-128
// from the digest's first 4 bytes and 12 zeros, with the encrypted zero block as vector.
void key_cipher(TCE_rijndael& cipher, const KeyDigest& digest);

// The SHA-256 of the text's 8-bit form: a key's digest, or a string's checksum.
void digest_of_8bit_form(std::u16string_view text, KeyDigest& digest);

// Keys `cipher` for a file from the key's 8-bit form and puts in `check` the 32 bytes
// an encrypted file starts with. The cipher's chain then starts afresh for the body.
void key_file_cipher(TCE_rijndael& cipher, std::u16string_view key, KeyDigest& check);

// CBC over any length from `in` to `out` (which may be the same), continuing the
// cipher's chain.
void crypt(TCE_rijndael& cipher, CryptDirection direction, const std::uint8_t* in, std::uint8_t* out, std::size_t size);

inline void crypt_in_place(TCE_rijndael& cipher, CryptDirection direction, std::uint8_t* data, std::size_t size)
{
    crypt(cipher, direction, data, data, size);
}

} // namespace sorvane
