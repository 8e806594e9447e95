#pragma once
// Pieces shared by the kernels that run AES with the AES-NI instructions.
#include "aes_kernels.h"
#include "intrinsics.h"

namespace sorvane::aes::ni {

SORVANE_TARGET_AESNI inline __m128i load_block(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

SORVANE_TARGET_AESNI inline void store_block(std::uint8_t* p, __m128i block)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), block);
}

template<unsigned Rounds>
struct Schedule {
    __m128i key[Rounds + 1];

    SORVANE_TARGET_AESNI explicit Schedule(const RoundKeys& keys)
    {
#pragma GCC unroll 15
        for (unsigned r = 0; r <= Rounds; ++r)
            key[r] = load_block(reinterpret_cast<const std::uint8_t*>(keys[r]));
    }
};

template<unsigned Rounds>
SORVANE_TARGET_AESNI inline __m128i encrypt(const Schedule<Rounds>& s, __m128i block_xored_with_key0)
{
    __m128i x = block_xored_with_key0;
#pragma GCC unroll 14
    for (unsigned r = 1; r < Rounds; ++r)
        x = _mm_aesenc_si128(x, s.key[r]);
    return _mm_aesenclast_si128(x, s.key[Rounds]);
}

// The round count is 10, 12 or 14; each gets a fully unrolled instance of Op<Rounds>.
template<template<unsigned> class Op, typename... Args>
void by_rounds(unsigned rounds, Args... args)
{
    switch (rounds) {
    case 10: Op<10>::run(args...); break;
    case 12: Op<12>::run(args...); break;
    default: Op<14>::run(args...); break;
    }
}

} // namespace sorvane::aes::ni
