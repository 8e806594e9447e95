#pragma once
// The ChaCha20-Poly1305 AEAD (RFC 8439 section 2.8): a 256-bit key, a 96-bit nonce
// that must never repeat under one key, and a 16-byte tag over the additional data
// and the ciphertext.
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane::chacha20_poly1305 {

constexpr std::size_t key_bytes = 32;
constexpr std::size_t nonce_bytes = 12;
constexpr std::size_t tag_bytes = 16;

// Encrypts `plain` into `out` (as long; the same memory or not overlapping) and
// writes the tag. Raises ECE_cipher for a nonce not of 12 bytes, or a message longer
// than the cipher's 256 GiB.
void seal(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
          std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain, std::uint8_t* out,
          std::uint8_t tag[tag_bytes]);

// Decrypts `cipher` into `out` (as long; the same memory or not overlapping) and
// checks `tag` in constant time. A wrong tag (or one not of 16 bytes) returns false
// with `out` zeroed, so no unauthenticated plaintext is left behind. Raises as seal.
[[nodiscard]] bool open(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                        std::span<const std::uint8_t> aad, std::span<const std::uint8_t> cipher, std::uint8_t* out,
                        std::span<const std::uint8_t> tag);

} // namespace sorvane::chacha20_poly1305
