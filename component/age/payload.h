#pragma once
// The payload: a 16-byte nonce, then STREAM over ChaCha20-Poly1305 in 64 KiB chunks
// under HKDF(file key, nonce, "payload"). Each chunk's nonce is its 11-byte big-endian
// counter and a last byte of 1 for the final chunk, 0 before it.
#include "age.h"
#include "stanzas.h"

#include <array>

namespace sorvane::age {

inline constexpr std::size_t payload_nonce_size = 16;
inline constexpr std::size_t chunk_size = 64 * 1024;

// Status: ok, read_failed, write_failed.
Status encrypt_payload(FileKey file_key, const std::array<std::uint8_t, payload_nonce_size>& nonce,
                       const io::Reader& reader, const io::Writer& writer);

// Reads the nonce and every chunk to the end of the input. The writer gets each chunk
// once it verified; the final chunk must be the input's last, and empty only when it
// is the first. Status: ok, damaged, read_failed, write_failed.
Status decrypt_payload(FileKey file_key, const io::Reader& reader, const io::Writer& writer);

} // namespace sorvane::age
