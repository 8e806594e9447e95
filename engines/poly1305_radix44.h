#pragma once
// Poly1305's arithmetic modulo 2^130 - 5 in three limbs of 44, 44 and 42 bits with
// 128-bit products: the fast form for 64-bit targets. Constant time throughout.
#include "little_endian.h"
#include "secure_zero.h"

#include <cstddef>
#include <cstdint>

#if defined(__SIZEOF_INT128__)
namespace sorvane::poly1305 {

class Radix44 {
public:
    // Takes r (clamped here) and s from the one-time key.
    void init(const std::uint8_t key[32])
    {
        const std::uint64_t t0 = load64_le(key) & 0x0ffffffc0fffffff, t1 = load64_le(key + 8) & 0x0ffffffc0ffffffc;
        r_[0] = t0 & mask44;
        r_[1] = (t0 >> 44 | t1 << 20) & mask44;
        r_[2] = (t1 >> 24) & mask42;
        s_[0] = load64_le(key + 16);
        s_[1] = load64_le(key + 24);
        h_[0] = h_[1] = h_[2] = 0;
    }

    // Absorbs whole 16-byte blocks; `final_bit` is 0 only for a padded last block,
    // whose 1 the caller has appended already.
    void blocks(const std::uint8_t* m, std::size_t count, std::uint64_t final_bit = 1)
    {
        using u128 = unsigned __int128;
        const std::uint64_t r0 = r_[0], r1 = r_[1], r2 = r_[2];
        // 2^132 = 4 * 2^130 = 20 mod p: products past the top fold back times 20.
        const std::uint64_t s1 = r1 * 20, s2 = r2 * 20;
        std::uint64_t h0 = h_[0], h1 = h_[1], h2 = h_[2];
        for (; count > 0; --count, m += 16) {
            const std::uint64_t t0 = load64_le(m), t1 = load64_le(m + 8);
            h0 += t0 & mask44;
            h1 += (t0 >> 44 | t1 << 20) & mask44;
            h2 += (t1 >> 24) | final_bit << 40;
            const u128 d0 = u128{h0} * r0 + u128{h1} * s2 + u128{h2} * s1;
            u128 d1 = u128{h0} * r1 + u128{h1} * r0 + u128{h2} * s2;
            u128 d2 = u128{h0} * r2 + u128{h1} * r1 + u128{h2} * r0;
            h0 = static_cast<std::uint64_t>(d0) & mask44;
            d1 += static_cast<std::uint64_t>(d0 >> 44);
            h1 = static_cast<std::uint64_t>(d1) & mask44;
            d2 += static_cast<std::uint64_t>(d1 >> 44);
            h2 = static_cast<std::uint64_t>(d2) & mask42;
            h0 += static_cast<std::uint64_t>(d2 >> 42) * 5;
            h1 += h0 >> 44;
            h0 &= mask44;
        }
        h_[0] = h0;
        h_[1] = h1;
        h_[2] = h2;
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
    static constexpr std::uint64_t mask44 = (std::uint64_t{1} << 44) - 1;
    static constexpr std::uint64_t mask42 = (std::uint64_t{1} << 42) - 1;
    std::uint64_t r_[3];
    std::uint64_t s_[2];
    std::uint64_t h_[3];
};

} // namespace sorvane::poly1305
#endif
