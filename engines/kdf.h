#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane {

// PBKDF2 with HMAC-SHA-256 as the PRF (RFC 8018 section 5.2), filling `derived`.
// Raises ECE_hash for zero iterations.
void pbkdf2_hmac_sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> derived);

struct ScryptCost {
    std::uint64_t n = 0; // CPU/memory cost: a power of two above 1
    std::uint32_t r = 0; // block size factor
    std::uint32_t p = 0; // parallelisation
};

// Bytes of working memory scrypt needs for `cost`: 128 r N for V, 128 r p for B.
std::uint64_t scrypt_memory_bytes(const ScryptCost& cost) noexcept;

// scrypt (RFC 7914), filling `derived`. Raises ECE_hash for a cost RFC 7914 does not
// allow, and std::bad_alloc when the working memory cannot be had. The working
// memory is wiped before it is released.
void scrypt(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, const ScryptCost& cost,
            std::span<std::uint8_t> derived);

} // namespace sorvane
