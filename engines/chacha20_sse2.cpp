// ChaCha20 on four blocks at once with SSE2: each vector holds one state word of
// four consecutive blocks, so the rounds run as in the portable kernel, and the
// results are transposed back into block order before the XOR.
#include "chacha20_kernels.h"

// The shared rounds are instantiated for the vector type outside any target function,
// which the compiler flags as an ABI change; they are always inlined into this file's
// kernels, so no such call is ever made.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "chacha20_rounds.h"
#include "cpu_features.h"
#include "intrinsics.h"

#if defined(__x86_64__) || defined(__i386__)
namespace sorvane::chacha20 {
namespace {

struct VectorOps {
    SORVANE_TARGET_SSE2 static __m128i add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
    SORVANE_TARGET_SSE2 static __m128i xor_(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
    template<int bits>
    SORVANE_TARGET_SSE2 static __m128i rotl(__m128i x)
    {
        if constexpr (bits == 16)
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
        else
            return _mm_or_si128(_mm_slli_epi32(x, bits), _mm_srli_epi32(x, 32 - bits));
    }
};

SORVANE_TARGET_SSE2 inline void xor_block_part(const std::uint8_t* in, std::uint8_t* out, __m128i key_stream)
{
    const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(data, key_stream));
}

// With `absorbing`, `mac` takes the group's MAC blocks from `absorb` during the rounds.
template<bool absorbing>
SORVANE_TARGET_SSE2 void xor_four_blocks(const std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                         poly1305::Core* mac = nullptr, const std::uint8_t* absorb = nullptr)
{
    __m128i x[16], initial[16];
    for (int i = 0; i < 16; ++i)
        initial[i] = _mm_set1_epi32(static_cast<int>(state[i]));
    initial[12] = _mm_add_epi32(initial[12], _mm_set_epi32(3, 2, 1, 0));
    for (int i = 0; i < 16; ++i)
        x[i] = initial[i];
    twenty_rounds<VectorOps>(x, [&](int round) {
        if constexpr (absorbing) {
            constexpr int mac_blocks = 4 * block_bytes / 16;
            const int first = round * mac_blocks / 10, last = (round + 1) * mac_blocks / 10;
            mac->blocks(absorb + 16 * first, static_cast<std::size_t>(last - first));
        }
    });
    for (int group = 0; group < 4; ++group) {
        const __m128i a = _mm_add_epi32(x[4 * group], initial[4 * group]);
        const __m128i b = _mm_add_epi32(x[4 * group + 1], initial[4 * group + 1]);
        const __m128i c = _mm_add_epi32(x[4 * group + 2], initial[4 * group + 2]);
        const __m128i d = _mm_add_epi32(x[4 * group + 3], initial[4 * group + 3]);
        const __m128i ab_low = _mm_unpacklo_epi32(a, b), cd_low = _mm_unpacklo_epi32(c, d);
        const __m128i ab_high = _mm_unpackhi_epi32(a, b), cd_high = _mm_unpackhi_epi32(c, d);
        const std::size_t offset = 16 * group;
        xor_block_part(in + offset, out + offset, _mm_unpacklo_epi64(ab_low, cd_low));
        xor_block_part(in + offset + 64, out + offset + 64, _mm_unpackhi_epi64(ab_low, cd_low));
        xor_block_part(in + offset + 128, out + offset + 128, _mm_unpacklo_epi64(ab_high, cd_high));
        xor_block_part(in + offset + 192, out + offset + 192, _mm_unpackhi_epi64(ab_high, cd_high));
    }
}

// Other code in the process (OpenSSL's AVX-512 kernels, for one) may leave the upper
// halves of the vector registers dirty, and legacy SSE instructions then pay for a
// merge each: on the build machine that cut this kernel's speed by two thirds.
// Where the processor has AVX2 (so AVX, with the system saving those halves), they
// are cleared first.
SORVANE_TARGET_AVX void clear_upper_halves() { _mm256_zeroupper(); }

void start_clean()
{
    if (cpu_features().avx2)
        clear_upper_halves();
}

SORVANE_TARGET_SSE2 void xor_blocks(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                    std::size_t blocks)
{
    start_clean();
    for (; blocks >= 4; blocks -= 4, in += 4 * block_bytes, out += 4 * block_bytes) {
        xor_four_blocks<false>(state, in, out);
        state[12] += 4;
    }
    xor_blocks_portable(state, in, out, blocks);
}

SORVANE_TARGET_SSE2 void xor_absorbing(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                       std::size_t groups, poly1305::Core& mac, const std::uint8_t* absorb)
{
    start_clean();
    constexpr std::size_t group_bytes = 4 * block_bytes;
    for (; groups > 0; --groups, in += group_bytes, out += group_bytes, absorb += group_bytes) {
        xor_four_blocks<true>(state, in, out, &mac, absorb);
        state[12] += 4;
    }
}

constexpr FusedKernel fused{4, xor_absorbing};

} // namespace

const XorBlocksFn xor_blocks_sse2 = xor_blocks;
const FusedKernel* const fused_sse2 = &fused;

} // namespace sorvane::chacha20
#else
namespace sorvane::chacha20 {
const XorBlocksFn xor_blocks_sse2 = nullptr;
const FusedKernel* const fused_sse2 = nullptr;
} // namespace sorvane::chacha20
#endif
