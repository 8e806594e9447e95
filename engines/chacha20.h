#pragma once
// ChaCha20 (RFC 8439 section 2.4): a 256-bit key, a 96-bit nonce and a 32-bit block
// counter. The crypto path in force picks the kernel.
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane::chacha20 {

constexpr std::size_t key_bytes = 32;
constexpr std::size_t nonce_bytes = 12;

// XORs the key stream from block `counter` into `in`, writing `out` (as long; the same
// memory or not overlapping). Raises ECE_cipher("Invalid nonce size") for a nonce not
// of 12 bytes, and ECE_cipher when the message would run the block counter past 2^32,
// which would repeat the key stream.
void xor_stream(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                std::uint32_t counter, std::span<const std::uint8_t> in, std::uint8_t* out);

} // namespace sorvane::chacha20
