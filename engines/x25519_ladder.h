#pragma once
// The Montgomery ladder of RFC 7748 section 5 over any of the field forms. The scalar
// is clamped; every step runs the same operations, and the conditional swaps are
// masks, so the time and memory accesses do not depend on the scalar or the point.
#include "secure_zero.h"

#include <cstdint>
#include <cstring>

namespace sorvane::x25519 {

template<class Field>
typename Field::Element square_times(typename Field::Element x, int times)
{
    for (int i = 0; i < times; ++i)
        x = Field::square(x);
    return x;
}

// z^(p-2) = 1/z, with p - 2 = 2^255 - 21 built from runs of ones.
template<class Field>
typename Field::Element invert(const typename Field::Element& z)
{
    using F = Field;
    const auto z2 = F::square(z);
    const auto z9 = F::mul(z, square_times<F>(z2, 2));
    const auto z11 = F::mul(z2, z9);
    const auto ones5 = F::mul(z9, F::square(z11)); // z^(2^5 - 1)
    const auto ones10 = F::mul(ones5, square_times<F>(ones5, 5)); // z^(2^10 - 1)
    const auto ones20 = F::mul(ones10, square_times<F>(ones10, 10));
    const auto ones40 = F::mul(ones20, square_times<F>(ones20, 20));
    const auto ones50 = F::mul(ones10, square_times<F>(ones40, 10));
    const auto ones100 = F::mul(ones50, square_times<F>(ones50, 50));
    const auto ones200 = F::mul(ones100, square_times<F>(ones100, 100));
    const auto ones250 = F::mul(ones50, square_times<F>(ones200, 50));
    return F::mul(z11, square_times<F>(ones250, 5)); // z^(2^255 - 21)
}

template<class Field>
void scalar_mult(std::uint8_t out[32], const std::uint8_t scalar[32], const std::uint8_t point[32])
{
    using F = Field;
    std::uint8_t k[32];
    std::memcpy(k, scalar, 32);
    k[0] &= 248;
    k[31] &= 127;
    k[31] |= 64;

    const auto x1 = F::from_bytes(point);
    auto x2 = F::from_int(1), z2 = F::from_int(0), x3 = x1, z3 = F::from_int(1);
    std::uint64_t swap = 0;
    for (int t = 254; t >= 0; --t) {
        const std::uint64_t bit = (k[t / 8] >> (t % 8)) & 1;
        swap ^= bit;
        F::cswap(x2, x3, swap);
        F::cswap(z2, z3, swap);
        swap = bit;

        const auto a = F::add(x2, z2), b = F::sub(x2, z2), c = F::add(x3, z3), d = F::sub(x3, z3);
        const auto aa = F::square(a), bb = F::square(b);
        const auto e = F::sub(aa, bb);
        const auto da = F::mul(d, a), cb = F::mul(c, b);
        x3 = F::square(F::add(da, cb));
        z3 = F::mul(x1, F::square(F::sub(da, cb)));
        x2 = F::mul(aa, bb);
        z2 = F::mul(e, F::add(aa, F::mul_small(e, 121665)));
    }
    F::cswap(x2, x3, swap);
    F::cswap(z2, z3, swap);
    F::to_bytes(out, F::mul(x2, invert<F>(z2)));
    secure_zero(k, sizeof k);
    secure_zero(&x2, sizeof x2);
    secure_zero(&x3, sizeof x3);
    secure_zero(&z2, sizeof z2);
    secure_zero(&z3, sizeof z3);
}

} // namespace sorvane::x25519
