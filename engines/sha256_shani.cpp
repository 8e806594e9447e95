// SHA-256 compression with the Intel SHA extensions. The state lives in two registers
// as ABEF and CDGH, the layout SHA256RNDS2 works on; the message schedule never
// leaves registers.
#include "intrinsics.h"
#include "sha256_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "sha256_constants.h"

namespace sorvane::sha256 {
namespace {

SORVANE_TARGET_SHANI
void compress(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);

    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abef_start = abef;
        const __m128i cdgh_start = cdgh;
        __m128i quad[4];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            if (i < 4)
                quad[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_swap);
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(round_constants + 4 * i));
            const __m128i wk = _mm_add_epi32(quad[i % 4], k);
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            // Schedule quad i+1 from quads i-3..i while the rounds run.
            if (i >= 3 && i < 15) {
                __m128i& next = quad[(i + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(quad[i % 4], quad[(i + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, quad[i % 4]);
            }
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
            if (i >= 1 && i < 13)
                quad[(i + 3) % 4] = _mm_sha256msg1_epu32(quad[(i + 3) % 4], quad[i % 4]);
        }
        abef = _mm_add_epi32(abef, abef_start);
        cdgh = _mm_add_epi32(cdgh, cdgh_start);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

} // namespace

const CompressFn compress_shani = compress;

} // namespace sorvane::sha256

#else

namespace sorvane::sha256 {
const CompressFn compress_shani = nullptr;
}

#endif
