#pragma once
// The block-level work of ChaCha20 (RFC 8439 section 2.3): XOR `blocks` 64-byte
// key-stream blocks into the data, starting at the block counter in state[12], which
// is advanced. The portable kernel runs on any CPU; the SSE2 one works on four blocks
// at a time, the AVX2 one on eight.
#include <cstddef>
#include <cstdint>

namespace sorvane::chacha20 {

constexpr std::size_t block_bytes = 64;

// in and out are the same buffer or do not overlap.
using XorBlocksFn = void (*)(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

void xor_blocks_portable(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
// Null when the build cannot produce that code for this target.
extern const XorBlocksFn xor_blocks_sse2;
extern const XorBlocksFn xor_blocks_avx2;

bool vector_available() noexcept;
bool avx2_available() noexcept;

// The kernel of the active crypto path: portable, SSE2 on the vector path, AVX2 on
// the hardware path where the CPU has it.
XorBlocksFn active_xor_blocks() noexcept;

} // namespace sorvane::chacha20
