/*
 * Runs the ChaCha20 stream cipher over a message and can optionally feed a Poly1305 core with the
 * ciphertext along the way. start checks the nonce and the block budget, then builds the initial
 * state. A kernel chosen from the active crypto path and the CPU features XORs the whole blocks;
 * where a fused kernel is present, it also absorbs ciphertext into the MAC. xor_rest finishes the
 * job, including any partial last block. The state is wiped before each entry point returns.
 */
#include "chacha20.h"

#include "chacha20_kernels.h"
#include "cpu_features.h"
#include "crypto_path.h"
#include "engine_errors.h"
#include "little_endian.h"
#include "secure_zero.h"

#include <cstring>

namespace sorvane::chacha20 {
namespace {

void initial_state(std::uint32_t state[16], std::span<const std::uint8_t, key_bytes> key,
                   std::span<const std::uint8_t> nonce, std::uint32_t counter)
{
    // Words 0-3 are fixed constants, words 4-11 the key, word 12 the block counter and words 13-15
    // the 12-byte nonce. Key and nonce words are read little-endian.
    state[0] = 0x61707865; // "expand 32-byte k"
    state[1] = 0x3320646e;
    state[2] = 0x79622d32;
    state[3] = 0x6b206574;
    for (int i = 0; i < 8; ++i)
        state[4 + i] = load32_le(key.data() + 4 * i);
    state[12] = counter;
    for (int i = 0; i < 3; ++i)
        state[13 + i] = load32_le(nonce.data() + 4 * i);
}

} // namespace

// Both the compiled-in kernel pointer and the CPU flag must be present.
bool vector_available() noexcept { return xor_blocks_sse2 && cpu_features().sse2; }
bool avx2_available() noexcept { return xor_blocks_avx2 && cpu_features().avx2; }

namespace {

enum class KernelSet { portable, sse2, avx2 };

// AVX2 on the hardware path where the CPU has it, SSE2 on the vector path or when the
// hardware path lacks AVX2, else portable.
KernelSet active_kernel_set() noexcept
{
    switch (active_crypto_path()) {
    case CryptoPath::hardware:
        if (avx2_available())
            return KernelSet::avx2;
        [[fallthrough]];
    case CryptoPath::vector:
        if (vector_available())
            return KernelSet::sse2;
        [[fallthrough]];
    case CryptoPath::portable: break;
    }
    return KernelSet::portable;
}

} // namespace

XorBlocksFn active_xor_blocks() noexcept
{
    switch (active_kernel_set()) {
    case KernelSet::avx2: return xor_blocks_avx2;
    case KernelSet::sse2: return xor_blocks_sse2;
    case KernelSet::portable: break;
    }
    return xor_blocks_portable;
}

const FusedKernel* active_fused_kernel() noexcept
{
    switch (active_kernel_set()) {
    case KernelSet::avx2: return fused_avx2;
    case KernelSet::sse2: return fused_sse2;
    case KernelSet::portable: break;
    }
    // The portable set has no fused kernel. The caller then MACs and XORs in separate passes.
    return nullptr;
}

namespace {

// The whole blocks of `in` from `done` on, then a partial last block, from `state`.
void xor_rest(std::uint32_t state[16], std::span<const std::uint8_t> in, std::uint8_t* out, std::size_t done)
{
    const std::size_t whole = (in.size() - done) / block_bytes;
    active_xor_blocks()(state, in.data() + done, out + done, whole);
    done += whole * block_bytes;
    if (const std::size_t rest = in.size() - done; rest != 0) {
        // The tail is padded in a zeroed buffer so that a full block can be run. Afterwards the
        // unused bytes of the buffer hold raw keystream, which is why it is wiped.
        std::uint8_t buffer[block_bytes] = {};
        std::memcpy(buffer, in.data() + done, rest);
        xor_blocks_portable(state, buffer, buffer, 1);
        std::memcpy(out + done, buffer, rest);
        secure_zero(buffer, sizeof buffer);
    }
}

// The fused kernel's share of the message, in bytes: whole groups, and when sealing
// at least two, since the MAC there reads one group behind.
std::size_t xor_fused(const FusedKernel& kernel, std::uint32_t state[16], std::span<const std::uint8_t> in,
                      std::uint8_t* out, poly1305::Core& mac, MacSide side)
{
    const std::size_t group_bytes = kernel.group_blocks * block_bytes;
    const std::size_t groups = in.size() / group_bytes;
    if (side == MacSide::input) {
        kernel.run(state, in.data(), out, groups, mac, in.data());
        return groups * group_bytes;
    }
    // When sealing, the kernel MACs ciphertext one group behind the group it is writing. So the
    // first group is XORed alone, the kernel covers the rest, and the last group's output is MACed
    // afterwards. For example, with groups = 3: group 0 is XORed plainly, the kernel writes groups
    // 1 and 2 while MACing groups 0 and 1, then group 2 is MACed here. With fewer than two groups,
    // everything goes to the plain path.
    if (groups < 2)
        return 0;
    active_xor_blocks()(state, in.data(), out, kernel.group_blocks);
    kernel.run(state, in.data() + group_bytes, out + group_bytes, groups - 1, mac, out);
    mac.blocks(out + (groups - 1) * group_bytes, group_bytes / 16);
    return groups * group_bytes;
}

void start(std::uint32_t state[16], std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
           std::uint32_t counter, std::size_t size)
{
    if (nonce.size() != nonce_bytes)
        throw ECE_cipher("Invalid nonce size");
    // The count is done in 64 bits so the sum cannot wrap, and counter + blocks must not exceed
    // 2^32. For example, counter 0xFFFFFFFF allows only one block, so a 65-byte message throws.
    const std::uint64_t blocks_needed = (std::uint64_t{size} + block_bytes - 1) / block_bytes;
    if (blocks_needed > (std::uint64_t{1} << 32) - counter)
        throw ECE_cipher("ChaCha20 message too long for its block counter");
    initial_state(state, key, nonce, counter);
}

} // namespace

void xor_stream(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                std::uint32_t counter, std::span<const std::uint8_t> in, std::uint8_t* out)
{
    std::uint32_t state[16];
    start(state, key, nonce, counter, in.size());
    xor_rest(state, in, out, 0);
    secure_zero(state, sizeof state);
}

void xor_stream_absorbing(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                          std::uint32_t counter, std::span<const std::uint8_t> in, std::uint8_t* out,
                          poly1305::Core& mac, MacSide side)
{
    std::uint32_t state[16];
    start(state, key, nonce, counter, in.size());
    const FusedKernel* kernel = active_fused_kernel();
    // done is a multiple of the group size, and hence of 16, so the MAC calls below continue on
    // whole 16-byte blocks.
    const std::size_t done = kernel ? xor_fused(*kernel, state, in, out, mac, side) : 0;
    // The ciphertext must be read before in-place opening overwrites it.
    if (side == MacSide::input)
        mac.blocks(in.data() + done, (in.size() - done) / 16);
    xor_rest(state, in, out, done);
    // Sealing MACs the output that was just written. Only whole 16-byte blocks are absorbed here.
    if (side == MacSide::output)
        mac.blocks(out + done, (in.size() - done) / 16);
    secure_zero(state, sizeof state);
}

} // namespace sorvane::chacha20
