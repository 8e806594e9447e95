#pragma once
// Arithmetic modulo p = 2^255 - 19 in ten limbs of alternately 26 and 25 bits, with
// 64-bit products: the form for targets without 128-bit integers (32-bit x86).
// Limb i holds the bits from ceil(25.5 i). Every operation takes the same steps
// whatever the values; to_bytes gives the canonical value.
#include "little_endian.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace sorvane::x25519 {

struct Field25 {
    using Element = std::array<std::uint32_t, 10>;

    static constexpr int width(int i) { return i % 2 == 0 ? 26 : 25; }
    static constexpr int position(int i) { return 26 * ((i + 1) / 2) + 25 * (i / 2); }
    static constexpr std::uint32_t mask(int i) { return (std::uint32_t{1} << width(i)) - 1; }

    static Element from_int(std::uint32_t v) { return {v, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

    // Reads 32 little-endian bytes, ignoring the top bit.
    static Element from_bytes(const std::uint8_t in[32])
    {
        std::uint8_t padded[40] = {};
        std::memcpy(padded, in, 32);
        padded[31] &= 0x7f;
        Element h;
        for (int i = 0; i < 10; ++i)
            h[i] = static_cast<std::uint32_t>(load64_le(padded + position(i) / 8) >> (position(i) % 8)) & mask(i);
        return h;
    }

    static void to_bytes(std::uint8_t out[32], Element h)
    {
        carry(h);
        carry(h);
        // h < 2p now; subtract p once when h >= p, found as the carry out of h + 19.
        std::uint32_t q = (h[0] + 19) >> 26;
        for (int i = 1; i < 10; ++i)
            q = (h[i] + q) >> width(i);
        h[0] += 19 * q;
        for (int i = 0; i < 9; ++i) {
            h[i + 1] += h[i] >> width(i);
            h[i] &= mask(i);
        }
        h[9] &= mask(9);
        std::uint8_t padded[40] = {};
        for (int i = 0; i < 10; ++i) {
            std::uint64_t word = load64_le(padded + position(i) / 8);
            word |= std::uint64_t{h[i]} << (position(i) % 8);
            store64_le(padded + position(i) / 8, word);
        }
        std::memcpy(out, padded, 32);
    }

    static Element add(const Element& a, const Element& b)
    {
        Element r;
        for (int i = 0; i < 10; ++i)
            r[i] = a[i] + b[i];
        carry(r);
        return r;
    }

    // a + 2p - b keeps every limb positive for carried inputs.
    static Element sub(const Element& a, const Element& b)
    {
        Element r;
        for (int i = 0; i < 10; ++i)
            r[i] = a[i] + 2 * (mask(i) - (i == 0 ? 18 : 0)) - b[i];
        carry(r);
        return r;
    }

    static Element mul(const Element& a, const Element& b)
    {
        std::uint64_t r[10] = {};
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                // Two odd limbs meet one bit above the limb boundary; a product past
                // 2^255 comes back at the bottom times 19, since 2^255 = 19 mod p.
                const std::uint64_t factor = (i % 2 == 1 && j % 2 == 1 ? 2 : 1) * (i + j >= 10 ? 19 : 1);
                r[(i + j) % 10] += std::uint64_t{a[i]} * (factor * b[j]);
            }
        }
        return reduce(r);
    }

    static Element square(const Element& a) { return mul(a, a); }

    static Element mul_small(const Element& a, std::uint32_t k)
    {
        std::uint64_t r[10];
        for (int i = 0; i < 10; ++i)
            r[i] = std::uint64_t{a[i]} * k;
        return reduce(r);
    }

    // Exchanges a and b when swap is 1, leaves them when it is 0, without branching.
    static void cswap(Element& a, Element& b, std::uint64_t swap)
    {
        const std::uint32_t m = 0 - static_cast<std::uint32_t>(swap);
        for (int i = 0; i < 10; ++i) {
            const std::uint32_t t = m & (a[i] ^ b[i]);
            a[i] ^= t;
            b[i] ^= t;
        }
    }

private:
    static void carry(Element& h)
    {
        for (int i = 0; i < 9; ++i) {
            h[i + 1] += h[i] >> width(i);
            h[i] &= mask(i);
        }
        h[0] += 19 * (h[9] >> 25);
        h[9] &= mask(9);
    }

    static Element reduce(std::uint64_t r[10])
    {
        for (int i = 0; i < 9; ++i) {
            r[i + 1] += r[i] >> width(i);
            r[i] &= mask(i);
        }
        r[0] += 19 * (r[9] >> 25);
        r[9] &= mask(9);
        r[1] += r[0] >> 26;
        r[0] &= mask(0);
        Element h;
        for (int i = 0; i < 10; ++i)
            h[i] = static_cast<std::uint32_t>(r[i]);
        return h;
    }
};

} // namespace sorvane::x25519
