#pragma once
// X25519 (RFC 7748): Diffie-Hellman on Curve25519, in constant time.
#include <cstddef>
#include <cstdint>

namespace sorvane::x25519 {

constexpr std::size_t key_bytes = 32;

// out = X25519(scalar, point): the scalar is clamped, the point's top bit ignored.
void scalar_mult(std::uint8_t out[key_bytes], const std::uint8_t scalar[key_bytes],
                 const std::uint8_t point[key_bytes]);

// The public key of a private one: X25519(private, 9).
void public_key(std::uint8_t out[key_bytes], const std::uint8_t private_key[key_bytes]);

// True when a shared secret is all zero, as it is for a point of small order; protocols
// such as age must refuse it. Reads every byte whatever their values.
bool is_all_zero(const std::uint8_t secret[key_bytes]);

} // namespace sorvane::x25519
