/*
 * Keys the legacy Rijndael engine from SHA-256 digests of a key's 8-bit form, and runs CBC over
 * any length in pieces the engine can count.
 */
#include "cipher_setup.h"

#include "platform/platform.h"
#include "secret_bytes.h"
#include "sha256.h"

#include <algorithm>

namespace sorvane {

void digest_of_8bit_form(std::u16string_view text, KeyDigest& digest)
{
    std::string bytes = platform::to_8bit(text);
    WipeOnExit wipe_bytes(bytes);
    TCE_sha256 hash;
    hash.Init();
    hash.UpdateText(bytes);
    hash.Final(digest.data());
}

void key_file_cipher(TCE_rijndael& cipher, std::u16string_view key, KeyDigest& check)
{
    // The digest keys the cipher before it is encrypted in place into the check, so this order
    // matters. ResetChain then starts the body's chain afresh.
    digest_of_8bit_form(key, check);
    key_cipher(cipher, check);
    cipher.EncryptCBC(check.data(), check.data(), 32); // the digest becomes the key check
    cipher.ResetChain();
}

void key_cipher(TCE_rijndael& cipher, const KeyDigest& digest) { cipher.Init(digest.data(), 32, nullptr); }

void crypt(TCE_rijndael& cipher, CryptDirection direction, const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    // The engine counts in 32 bits; pieces that are whole blocks keep the chain intact.
    constexpr std::size_t largest_piece = std::size_t{1} << 30;
    // Example: 3 GiB goes as three 1 GiB pieces, each a whole number of 16-byte blocks. A size of
    // 0 still makes one call of 0 bytes.
    do {
        const auto piece = static_cast<std::uint32_t>(std::min(size, largest_piece));
        if (direction == CryptDirection::encrypt)
            cipher.EncryptCBC(in, out, piece);
        else
            cipher.DecryptCBC(in, out, piece);
        in += piece;
        out += piece;
        size -= piece;
    } while (size > 0);
}

} // namespace sorvane
