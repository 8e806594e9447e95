#pragma once
// Arithmetic modulo p = 2^255 - 19 in five 51-bit limbs, with 128-bit products: the
// fast form for 64-bit targets. Limbs may run a few bits over 51 between operations;
// to_bytes gives the canonical value. Every operation takes the same steps whatever
// the values.
#include "little_endian.h"

#include <array>
#include <cstdint>

#if defined(__SIZEOF_INT128__)
namespace sorvane::x25519 {

struct Field51 {
    using Element = std::array<std::uint64_t, 5>;
    static constexpr std::uint64_t mask = (std::uint64_t{1} << 51) - 1;

    static Element from_int(std::uint32_t v) { return {v, 0, 0, 0, 0}; }

    // Reads 32 little-endian bytes, ignoring the top bit.
    static Element from_bytes(const std::uint8_t in[32])
    {
        const std::uint64_t w0 = load64_le(in), w1 = load64_le(in + 8), w2 = load64_le(in + 16),
                            w3 = load64_le(in + 24);
        return {w0 & mask, (w0 >> 51 | w1 << 13) & mask, (w1 >> 38 | w2 << 26) & mask, (w2 >> 25 | w3 << 39) & mask,
                (w3 >> 12) & mask};
    }

    static void to_bytes(std::uint8_t out[32], Element h)
    {
        carry(h);
        carry(h);
        // h < 2p now; subtract p once when h >= p, found as the carry out of h + 19.
        std::uint64_t q = (h[0] + 19) >> 51;
        for (int i = 1; i < 5; ++i)
            q = (h[i] + q) >> 51;
        h[0] += 19 * q;
        for (int i = 0; i < 4; ++i) {
            h[i + 1] += h[i] >> 51;
            h[i] &= mask;
        }
        h[4] &= mask;
        store64_le(out, h[0] | h[1] << 51);
        store64_le(out + 8, h[1] >> 13 | h[2] << 38);
        store64_le(out + 16, h[2] >> 26 | h[3] << 25);
        store64_le(out + 24, h[3] >> 39 | h[4] << 12);
    }

    static Element add(const Element& a, const Element& b)
    {
        Element r;
        for (int i = 0; i < 5; ++i)
            r[i] = a[i] + b[i];
        return r;
    }

    // a + 4p - b keeps every limb positive for inputs below 2^53.
    static Element sub(const Element& a, const Element& b)
    {
        constexpr std::uint64_t four_p0 = 4 * (mask - 18), four_p = 4 * mask;
        Element r{a[0] + four_p0 - b[0], a[1] + four_p - b[1], a[2] + four_p - b[2], a[3] + four_p - b[3],
                  a[4] + four_p - b[4]};
        carry(r);
        return r;
    }

    static Element mul(const Element& a, const Element& b)
    {
        using u128 = unsigned __int128;
        const std::uint64_t b1_19 = b[1] * 19, b2_19 = b[2] * 19, b3_19 = b[3] * 19, b4_19 = b[4] * 19;
        u128 r[5];
        r[0] = u128{a[0]} * b[0] + u128{a[1]} * b4_19 + u128{a[2]} * b3_19 + u128{a[3]} * b2_19 + u128{a[4]} * b1_19;
        r[1] = u128{a[0]} * b[1] + u128{a[1]} * b[0] + u128{a[2]} * b4_19 + u128{a[3]} * b3_19 + u128{a[4]} * b2_19;
        r[2] = u128{a[0]} * b[2] + u128{a[1]} * b[1] + u128{a[2]} * b[0] + u128{a[3]} * b4_19 + u128{a[4]} * b3_19;
        r[3] = u128{a[0]} * b[3] + u128{a[1]} * b[2] + u128{a[2]} * b[1] + u128{a[3]} * b[0] + u128{a[4]} * b4_19;
        r[4] = u128{a[0]} * b[4] + u128{a[1]} * b[3] + u128{a[2]} * b[2] + u128{a[3]} * b[1] + u128{a[4]} * b[0];
        return reduce(r);
    }

    static Element square(const Element& a) { return mul(a, a); }

    static Element mul_small(const Element& a, std::uint32_t k)
    {
        using u128 = unsigned __int128;
        u128 r[5];
        for (int i = 0; i < 5; ++i)
            r[i] = u128{a[i]} * k;
        return reduce(r);
    }

    // Exchanges a and b when swap is 1, leaves them when it is 0, without branching.
    static void cswap(Element& a, Element& b, std::uint64_t swap)
    {
        const std::uint64_t m = 0 - swap;
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t t = m & (a[i] ^ b[i]);
            a[i] ^= t;
            b[i] ^= t;
        }
    }

private:
    static void carry(Element& h)
    {
        for (int i = 0; i < 4; ++i) {
            h[i + 1] += h[i] >> 51;
            h[i] &= mask;
        }
        h[0] += 19 * (h[4] >> 51);
        h[4] &= mask;
    }

    static Element reduce(unsigned __int128 r[5])
    {
        Element h;
        for (int i = 0; i < 4; ++i) {
            r[i + 1] += static_cast<std::uint64_t>(r[i] >> 51);
            h[i] = static_cast<std::uint64_t>(r[i]) & mask;
        }
        h[4] = static_cast<std::uint64_t>(r[4]) & mask;
        // 2^255 = 19 mod p: the carry out of the top limb comes back in at the bottom.
        const unsigned __int128 low =
            h[0] + static_cast<unsigned __int128>(static_cast<std::uint64_t>(r[4] >> 51)) * 19;
        h[0] = static_cast<std::uint64_t>(low) & mask;
        h[1] += static_cast<std::uint64_t>(low >> 51);
        return h;
    }
};

} // namespace sorvane::x25519
#endif
