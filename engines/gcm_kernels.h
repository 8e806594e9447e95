#pragma once
// The block-level work of AES-GCM (NIST SP 800-38D): CTR encryption with the 32-bit
// counter increment inc32 and GHASH over whole 16-byte blocks. The portable kernels
// run on any CPU; the hardware ones use AES-NI and PCLMULQDQ.
#include "aes_kernels.h"

#include <cstddef>
#include <cstdint>

namespace sorvane::gcm {

// One key's material: the AES round keys and the hash key H = AES(K, 0^128) in the
// layout of the kernels that prepared it (powers of H for the hardware kernels).
struct Key {
    alignas(16) aes::RoundKeys round_keys;
    unsigned rounds;
    alignas(16) std::uint8_t hash_table[16][16];
};

struct Kernels {
    // Fills key.hash_table; the round keys are already set.
    void (*prepare)(Key& key);
    // Absorbs `blocks` blocks into the GHASH state (state and data as bytes).
    void (*ghash)(const Key& key, std::uint8_t state[16], const std::uint8_t* data, std::size_t blocks);
    // CTR over `blocks` blocks from `counter`, which is advanced. Seal hashes the
    // output, open the input; in and out are the same buffer or do not overlap.
    void (*seal)(const Key& key, std::uint8_t counter[16], std::uint8_t state[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks);
    void (*open)(const Key& key, std::uint8_t counter[16], std::uint8_t state[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks);
};

// inc32 of SP 800-38D: the last four bytes count, big-endian, modulo 2^32.
inline void increment32(std::uint8_t counter[16])
{
    for (int i = 15; i >= 12 && ++counter[i] == 0; --i) {
    }
}

extern const Kernels portable_kernels;
// Null when the build cannot produce PCLMULQDQ code for this target.
extern const Kernels* const pclmul_kernels;

// The kernels of the active crypto path.
const Kernels& active_kernels() noexcept;

} // namespace sorvane::gcm
