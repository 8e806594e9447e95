#include "cipher_setup.h"

#include <algorithm>

namespace sorvane {

void key_cipher(TCE_rijndael& cipher, const KeyDigest& digest) { cipher.Init(digest.data(), 32, nullptr); }

void crypt_in_place(TCE_rijndael& cipher, CryptDirection direction, std::uint8_t* data, std::size_t size)
{
    // The engine counts in 32 bits; pieces that are whole blocks keep the chain intact.
    constexpr std::size_t largest_piece = std::size_t{1} << 30;
    do {
        const auto piece = static_cast<std::uint32_t>(std::min(size, largest_piece));
        if (direction == CryptDirection::encrypt)
            cipher.EncryptCBC(data, data, piece);
        else
            cipher.DecryptCBC(data, data, piece);
        data += piece;
        size -= piece;
    } while (size > 0);
}

} // namespace sorvane
