#pragma once
#include "file_keys.h"
#include "gcm.h"
#include "header.h"

#include <cstdint>
#include <span>

namespace sorvane::format2 {

// AES-256-GCM over one chunk. The nonce is the header's 7-byte prefix, the chunk's
// 32-bit big-endian index and a byte that is 1 for the last chunk and 0 otherwise;
// the whole header is the additional data. A chunk moved, dropped, repeated, cut
// short, wrongly marked last, or under another header fails its tag.
class ChunkCipher {
public:
    ChunkCipher(const FileKeys& keys, const HeaderBytes& header);

    // `out` receives plain.size() bytes of ciphertext, then the tag.
    void seal(std::uint32_t index, bool last, std::span<const std::uint8_t> plain, std::uint8_t* out);
    // `sealed` is ciphertext then tag; `out` receives the plaintext only if the tag
    // verifies, and is zeroed otherwise.
    bool open(std::uint32_t index, bool last, std::span<const std::uint8_t> sealed, std::uint8_t* out);

private:
    std::array<std::uint8_t, 12> nonce(std::uint32_t index, bool last) const;

    TCE_gcm gcm_;
    HeaderBytes header_;
};

} // namespace sorvane::format2
