/*
 * Seals and opens single chunks with AES-256-GCM. Each nonce comes from the header's prefix, the
 * chunk index and the last-chunk flag, and the whole header is bound as additional data.
 */
#include "chunk_cipher.h"

#include <algorithm>

namespace sorvane::format2 {
ChunkCipher::ChunkCipher(const FileKeys& keys, const HeaderBytes& header) : header_(header)
{
    // Init takes the key length in bits, here 256.
    gcm_.Init(keys.cipher_key(), 8 * FileKeys::cipher_key_size);
}

std::array<std::uint8_t, 12> ChunkCipher::nonce(std::uint32_t index, bool last) const
{
    std::array<std::uint8_t, 12> nonce{};
    std::copy_n(header_.begin() + offset::nonce_prefix, nonce_prefix_size, nonce.begin());
    // Index 258 fills bytes 7 to 10 with 00 00 01 02.
    nonce[7] = static_cast<std::uint8_t>(index >> 24);
    nonce[8] = static_cast<std::uint8_t>(index >> 16);
    nonce[9] = static_cast<std::uint8_t>(index >> 8);
    nonce[10] = static_cast<std::uint8_t>(index);
    nonce[11] = last ? 1 : 0;
    return nonce;
}

void ChunkCipher::seal(std::uint32_t index, bool last, std::span<const std::uint8_t> plain, std::uint8_t* out)
{
    gcm_.Seal(nonce(index, last), header_, plain, out, out + plain.size());
}

bool ChunkCipher::open(std::uint32_t index, bool last, std::span<const std::uint8_t> sealed, std::uint8_t* out)
{
    // A piece shorter than the tag cannot hold one, so it is refused before any decryption.
    if (sealed.size() < tag_size)
        return false;
    const std::size_t body = sealed.size() - tag_size;
    return gcm_.Open(nonce(index, last), header_, sealed.first(body), out, sealed.subspan(body));
}

} // namespace sorvane::format2
