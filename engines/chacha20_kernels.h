#pragma once
// The block-level work of ChaCha20 (RFC 8439 section 2.3): XOR `blocks` 64-byte
// key-stream blocks into the data, starting at the block counter in state[12], which
// is advanced. The portable kernel runs on any CPU; the SSE2 one works on four blocks
// at a time, the AVX2 one on eight.
#include "poly1305.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane::chacha20 {

constexpr std::size_t block_bytes = 64;

// in and out are the same buffer or do not overlap.
using XorBlocksFn = void (*)(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

void xor_blocks_portable(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
// Null when the build cannot produce that code for this target.
extern const XorBlocksFn xor_blocks_sse2;
extern const XorBlocksFn xor_blocks_avx2;

// For the AEAD, the vector kernels also come fused with Poly1305: ChaCha20 over
// `groups` groups of `group_blocks` blocks while `mac` absorbs as many bytes from
// `absorb`, which is `in` when opening and lags `out` by one group when sealing.
struct FusedKernel {
    std::size_t group_blocks;
    void (*run)(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t groups,
                poly1305::Core& mac, const std::uint8_t* absorb);
};
extern const FusedKernel* const fused_sse2;
extern const FusedKernel* const fused_avx2;

bool vector_available() noexcept;
bool avx2_available() noexcept;

// The kernel of the active crypto path: portable, SSE2 on the vector path, AVX2 on
// the hardware path where the CPU has it.
XorBlocksFn active_xor_blocks() noexcept;
// The fused kernel of the active path; null on the portable path.
const FusedKernel* active_fused_kernel() noexcept;

// Which side of the cipher the MAC reads: the output when sealing, the input when opening.
enum class MacSide { output, input };

// xor_stream (chacha20.h), absorbing every whole 16-byte block of the ciphertext into
// `mac` on the way, with the fused kernel where the path has one. A partial last MAC
// block is left to the caller.
void xor_stream_absorbing(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> nonce,
                          std::uint32_t counter, std::span<const std::uint8_t> in, std::uint8_t* out,
                          poly1305::Core& mac, MacSide side);

} // namespace sorvane::chacha20
