#pragma once
// HKDF with HMAC-SHA-256 (RFC 5869).
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane {

constexpr std::size_t hkdf_sha256_max_bytes = 255 * 32;

// Extracts a key from `ikm` under `salt` (an empty salt means 32 zero bytes), then
// expands it with `info` to fill `derived`. Raises ECE_hash when more than
// hkdf_sha256_max_bytes are asked for.
void hkdf_sha256(std::span<const std::uint8_t> ikm, std::span<const std::uint8_t> salt,
                 std::span<const std::uint8_t> info, std::span<std::uint8_t> derived);

} // namespace sorvane
