#pragma once
// Poly1305's arithmetic modulo 2^130 - 5 in three limbs of 44, 44 and 42 bits with
// 128-bit products: the fast form for 64-bit targets. Constant time throughout.
#include "little_endian.h"
#include "secure_zero.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SIZEOF_INT128__)
namespace sorvane::poly1305 {

class Radix44 {
public:
    Radix44() = default;
    Radix44(const Radix44&) = delete;
    Radix44& operator=(const Radix44&) = delete;
    ~Radix44() { wipe(); }

    // Takes r (clamped here) and s from the one-time key.
    void init(const std::uint8_t key[32])
    {
        const std::uint64_t t0 = load64_le(key) & 0x0ffffffc0fffffff, t1 = load64_le(key + 8) & 0x0ffffffc0ffffffc;
        r_ = {t0 & mask44, (t0 >> 44 | t1 << 20) & mask44, (t1 >> 24) & mask42};
        r_squared_ = reduce(product(r_, r_));
        s_[0] = load64_le(key + 16);
        s_[1] = load64_le(key + 24);
        h_ = {};
    }

    // Absorbs whole 16-byte blocks; `final_bit` is 0 only for a padded last block,
    // whose 1 the caller has appended already. Two blocks at a time are
    // ((h + m0) r^2 + m1 r), whose two products do not wait for each other.
    void blocks(const std::uint8_t* m, std::size_t count, std::uint64_t final_bit = 1)
    {
        Limbs h = h_;
        for (; count >= 2; count -= 2, m += 32) {
            const Limbs first = add(h, load(m, final_bit)), second = load(m + 16, final_bit);
            const Product a = product(first, r_squared_), b = product(second, r_);
            h = reduce({a.d0 + b.d0, a.d1 + b.d1, a.d2 + b.d2});
        }
        if (count == 1)
            h = reduce(product(add(h, load(m, final_bit)), r_));
        h_ = h;
    }

    // Writes (h mod p + s) mod 2^128 and wipes the state.
    void finish(std::uint8_t tag[16])
    {
        std::uint64_t h0 = h_[0], h1 = h_[1], h2 = h_[2];
        for (int pass = 0; pass < 2; ++pass) {
            h2 += h1 >> 44;
            h1 &= mask44;
            h0 += (h2 >> 42) * 5;
            h2 &= mask42;
            h1 += h0 >> 44;
            h0 &= mask44;
        }
        // g = h + 5 - 2^130; keep it when it did not go negative, that is when h >= p.
        std::uint64_t g0 = h0 + 5;
        std::uint64_t g1 = h1 + (g0 >> 44);
        g0 &= mask44;
        const std::uint64_t g2 = h2 + (g1 >> 44) - (std::uint64_t{1} << 42);
        g1 &= mask44;
        const std::uint64_t keep_g = (g2 >> 63) - 1;
        h0 = (h0 & ~keep_g) | (g0 & keep_g);
        h1 = (h1 & ~keep_g) | (g1 & keep_g);
        h2 = (h2 & ~keep_g) | (g2 & keep_g);
        h1 += h0 >> 44; // the passes above may leave one limb a carry over
        h0 &= mask44;
        h2 += h1 >> 44;
        h1 &= mask44;

        using u128 = unsigned __int128;
        const u128 low = u128{h0 | h1 << 44} + s_[0];
        const std::uint64_t high = (h1 >> 20 | h2 << 24) + s_[1] + static_cast<std::uint64_t>(low >> 64);
        store64_le(tag, static_cast<std::uint64_t>(low));
        store64_le(tag + 8, high);
        wipe();
    }

    void wipe() { secure_zero(this, sizeof *this); }

private:
    using u128 = unsigned __int128;
    using Limbs = std::array<std::uint64_t, 3>;
    struct Product {
        u128 d0, d1, d2;
    };

    static constexpr std::uint64_t mask44 = (std::uint64_t{1} << 44) - 1;
    static constexpr std::uint64_t mask42 = (std::uint64_t{1} << 42) - 1;

    static Limbs load(const std::uint8_t* m, std::uint64_t final_bit)
    {
        const std::uint64_t t0 = load64_le(m), t1 = load64_le(m + 8);
        return {t0 & mask44, (t0 >> 44 | t1 << 20) & mask44, (t1 >> 24) | final_bit << 40};
    }

    static Limbs add(const Limbs& a, const Limbs& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

    // h r without reduction; 2^132 = 4 * 2^130 = 20 mod p, so products past the top
    // fold back times 20.
    static Product product(const Limbs& h, const Limbs& r)
    {
        const std::uint64_t s1 = r[1] * 20, s2 = r[2] * 20;
        return {u128{h[0]} * r[0] + u128{h[1]} * s2 + u128{h[2]} * s1,
                u128{h[0]} * r[1] + u128{h[1]} * r[0] + u128{h[2]} * s2,
                u128{h[0]} * r[2] + u128{h[1]} * r[1] + u128{h[2]} * r[0]};
    }

    static Limbs reduce(Product p)
    {
        Limbs h;
        h[0] = static_cast<std::uint64_t>(p.d0) & mask44;
        p.d1 += static_cast<std::uint64_t>(p.d0 >> 44);
        h[1] = static_cast<std::uint64_t>(p.d1) & mask44;
        p.d2 += static_cast<std::uint64_t>(p.d1 >> 44);
        h[2] = static_cast<std::uint64_t>(p.d2) & mask42;
        h[0] += static_cast<std::uint64_t>(p.d2 >> 42) * 5;
        h[1] += h[0] >> 44;
        h[0] &= mask44;
        return h;
    }

    Limbs r_;
    Limbs r_squared_;
    std::uint64_t s_[2];
    Limbs h_;
};

} // namespace sorvane::poly1305
#endif
