// SHA-256 compression with the Intel SHA extensions. The state lives in two registers
// as ABEF and CDGH, the layout SHA256RNDS2 works on; the message schedule never
// leaves registers.
//
// One stream is bound by the latency of SHA256RNDS2: each pair of rounds waits for the
// one before. Independent messages have no such chain, so the kernel is written over
// lanes, and with two lanes their instructions interleave and keep the unit busy.
#include "intrinsics.h"
#include "sha256_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "sha256_constants.h"

namespace sorvane::sha256 {
namespace {

struct Lane {
    std::uint32_t* state;
    const std::uint8_t* data;
};

template<int Lanes>
SORVANE_TARGET_SHANI void compress_lanes(const Lane (&lanes)[Lanes], std::size_t blocks)
{
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);

    __m128i abef[Lanes], cdgh[Lanes];
    const std::uint8_t* data[Lanes];
#pragma GCC unroll 2
    for (int l = 0; l < Lanes; ++l) {
        const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[l].state));
        const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[l].state + 4));
        const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
        const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
        abef[l] = _mm_alignr_epi8(cdab, efgh, 8);
        cdgh[l] = _mm_blend_epi16(efgh, cdab, 0xF0);
        data[l] = lanes[l].data;
    }

    for (; blocks > 0; --blocks) {
        __m128i abef_start[Lanes], cdgh_start[Lanes], quad[Lanes][4];
#pragma GCC unroll 2
        for (int l = 0; l < Lanes; ++l) {
            abef_start[l] = abef[l];
            cdgh_start[l] = cdgh[l];
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_constants + 4 * i));
#pragma GCC unroll 2
            for (int l = 0; l < Lanes; ++l) {
                __m128i* q = quad[l];
                if (i < 4)
                    q[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data[l] + 16 * i)),
                                            byte_swap);
                const __m128i wk = _mm_add_epi32(q[i % 4], k);
                cdgh[l] = _mm_sha256rnds2_epu32(cdgh[l], abef[l], wk);
                // Schedule quad i+1 from quads i-3..i while the rounds run.
                if (i >= 3 && i < 15) {
                    __m128i& next = q[(i + 1) % 4];
                    next = _mm_add_epi32(next, _mm_alignr_epi8(q[i % 4], q[(i + 3) % 4], 4));
                    next = _mm_sha256msg2_epu32(next, q[i % 4]);
                }
                abef[l] = _mm_sha256rnds2_epu32(abef[l], cdgh[l], _mm_shuffle_epi32(wk, 0x0E));
                if (i >= 1 && i < 13)
                    q[(i + 3) % 4] = _mm_sha256msg1_epu32(q[(i + 3) % 4], q[i % 4]);
            }
        }
#pragma GCC unroll 2
        for (int l = 0; l < Lanes; ++l) {
            abef[l] = _mm_add_epi32(abef[l], abef_start[l]);
            cdgh[l] = _mm_add_epi32(cdgh[l], cdgh_start[l]);
            data[l] += 64;
        }
    }

#pragma GCC unroll 2
    for (int l = 0; l < Lanes; ++l) {
        const __m128i feba = _mm_shuffle_epi32(abef[l], 0x1B);
        const __m128i dchg = _mm_shuffle_epi32(cdgh[l], 0xB1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[l].state), _mm_blend_epi16(feba, dchg, 0xF0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[l].state + 4), _mm_alignr_epi8(dchg, feba, 8));
    }
}

void compress(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    compress_lanes<1>({{state, data}}, blocks);
}

void compress_pair(std::uint32_t first_state[8], const std::uint8_t* first_data, std::uint32_t second_state[8],
                   const std::uint8_t* second_data, std::size_t blocks)
{
    compress_lanes<2>({{first_state, first_data}, {second_state, second_data}}, blocks);
}

} // namespace

const CompressFn compress_shani = compress;
const CompressPairFn compress_pair_shani = compress_pair;

} // namespace sorvane::sha256

#else

namespace sorvane::sha256 {
const CompressFn compress_shani = nullptr;
const CompressPairFn compress_pair_shani = nullptr;
} // namespace sorvane::sha256

#endif
