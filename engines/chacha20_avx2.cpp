// ChaCha20 on eight blocks at once with AVX2: as the SSE2 kernel, with blocks 0-3 in
// the low 128-bit lanes and 4-7 in the high ones. Rotations by 16 and 8 bits are byte
// shuffles. Fewer than eight blocks left go to the SSE2 kernel.
#include "chacha20_kernels.h"

// The shared rounds are instantiated for the vector type outside any target function,
// which GCC flags as an ABI change; they are always inlined into this file's kernels,
// so no such call is ever made. Clang refuses it outright, so there the rounds take
// this file's target while they are declared.
#pragma GCC diagnostic ignored "-Wpsabi"
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif
#include "chacha20_rounds.h"
#if defined(__clang__)
#pragma clang attribute pop
#endif
#include "intrinsics.h"

#if defined(__x86_64__) || defined(__i386__)
namespace sorvane::chacha20 {
namespace {

struct VectorOps {
    SORVANE_TARGET_AVX2 static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
    SORVANE_TARGET_AVX2 static __m256i xor_(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
    template<int bits>
    SORVANE_TARGET_AVX2 static __m256i rotl(__m256i x)
    {
        if constexpr (bits == 16)
            return _mm256_shuffle_epi8(x, _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2, 13, 12,
                                                          15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2));
        else if constexpr (bits == 8)
            return _mm256_shuffle_epi8(x, _mm256_set_epi8(14, 13, 12, 15, 10, 9, 8, 11, 6, 5, 4, 7, 2, 1, 0, 3, 14, 13,
                                                          12, 15, 10, 9, 8, 11, 6, 5, 4, 7, 2, 1, 0, 3));
        else
            return _mm256_or_si256(_mm256_slli_epi32(x, bits), _mm256_srli_epi32(x, 32 - bits));
    }
};

SORVANE_TARGET_AVX2 inline void xor_32_bytes(const std::uint8_t* in, std::uint8_t* out, __m256i key_stream)
{
    const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_xor_si256(data, key_stream));
}

// With `absorbing`, `mac` takes the group's MAC blocks from `absorb` during the rounds.
template<bool absorbing>
SORVANE_TARGET_AVX2 void xor_eight_blocks(const std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                          poly1305::Core* mac = nullptr, const std::uint8_t* absorb = nullptr)
{
    __m256i x[16], initial[16];
    for (int i = 0; i < 16; ++i)
        initial[i] = _mm256_set1_epi32(static_cast<int>(state[i]));
    initial[12] = _mm256_add_epi32(initial[12], _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    for (int i = 0; i < 16; ++i)
        x[i] = initial[i];
    twenty_rounds<VectorOps>(x, [&](int round) {
        if constexpr (absorbing) {
            constexpr int mac_blocks = 8 * block_bytes / 16;
            const int first = round * mac_blocks / 10, last = (round + 1) * mac_blocks / 10;
            mac->blocks(absorb + 16 * first, static_cast<std::size_t>(last - first));
        }
    });
    // Per lane, a 4x4 transpose of each group of four words; rows[group][j] then holds
    // 16 bytes of block j in its low lane and of block j + 4 in its high lane.
    __m256i rows[4][4];
    for (int group = 0; group < 4; ++group) {
        const __m256i a = _mm256_add_epi32(x[4 * group], initial[4 * group]);
        const __m256i b = _mm256_add_epi32(x[4 * group + 1], initial[4 * group + 1]);
        const __m256i c = _mm256_add_epi32(x[4 * group + 2], initial[4 * group + 2]);
        const __m256i d = _mm256_add_epi32(x[4 * group + 3], initial[4 * group + 3]);
        const __m256i ab_low = _mm256_unpacklo_epi32(a, b), cd_low = _mm256_unpacklo_epi32(c, d);
        const __m256i ab_high = _mm256_unpackhi_epi32(a, b), cd_high = _mm256_unpackhi_epi32(c, d);
        rows[group][0] = _mm256_unpacklo_epi64(ab_low, cd_low);
        rows[group][1] = _mm256_unpackhi_epi64(ab_low, cd_low);
        rows[group][2] = _mm256_unpacklo_epi64(ab_high, cd_high);
        rows[group][3] = _mm256_unpackhi_epi64(ab_high, cd_high);
    }
    for (int j = 0; j < 4; ++j) {
        const std::size_t low = 64 * j, high = 64 * (j + 4);
        xor_32_bytes(in + low, out + low, _mm256_permute2x128_si256(rows[0][j], rows[1][j], 0x20));
        xor_32_bytes(in + low + 32, out + low + 32, _mm256_permute2x128_si256(rows[2][j], rows[3][j], 0x20));
        xor_32_bytes(in + high, out + high, _mm256_permute2x128_si256(rows[0][j], rows[1][j], 0x31));
        xor_32_bytes(in + high + 32, out + high + 32, _mm256_permute2x128_si256(rows[2][j], rows[3][j], 0x31));
    }
}

SORVANE_TARGET_AVX2 void xor_blocks(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                    std::size_t blocks)
{
    for (; blocks >= 8; blocks -= 8, in += 8 * block_bytes, out += 8 * block_bytes) {
        xor_eight_blocks<false>(state, in, out);
        state[12] += 8;
    }
    xor_blocks_sse2(state, in, out, blocks);
}

SORVANE_TARGET_AVX2 void xor_absorbing(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out,
                                       std::size_t groups, poly1305::Core& mac, const std::uint8_t* absorb)
{
    constexpr std::size_t group_bytes = 8 * block_bytes;
    for (; groups > 0; --groups, in += group_bytes, out += group_bytes, absorb += group_bytes) {
        xor_eight_blocks<true>(state, in, out, &mac, absorb);
        state[12] += 8;
    }
}

constexpr FusedKernel fused{8, xor_absorbing};

} // namespace

const XorBlocksFn xor_blocks_avx2 = xor_blocks;
const FusedKernel* const fused_avx2 = &fused;

} // namespace sorvane::chacha20
#else
namespace sorvane::chacha20 {
const XorBlocksFn xor_blocks_avx2 = nullptr;
const FusedKernel* const fused_avx2 = nullptr;
} // namespace sorvane::chacha20
#endif
