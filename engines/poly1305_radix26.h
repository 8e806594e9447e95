#pragma once
// Poly1305's arithmetic modulo 2^130 - 5 in five 26-bit limbs with 64-bit products:
// the form for targets without 128-bit integers. Constant time throughout.
#include "little_endian.h"
#include "secure_zero.h"

#include <cstddef>
#include <cstdint>

namespace sorvane::poly1305 {

class Radix26 {
public:
    Radix26() = default;
    Radix26(const Radix26&) = delete;
    Radix26& operator=(const Radix26&) = delete;
    ~Radix26() { wipe(); }

    // Takes r (clamped here) and s from the one-time key.
    void init(const std::uint8_t key[32])
    {
        const std::uint64_t t0 = load64_le(key) & 0x0ffffffc0fffffff, t1 = load64_le(key + 8) & 0x0ffffffc0ffffffc;
        split(t0, t1, r_);
        for (int i = 0; i < 4; ++i)
            s_[i] = load32_le(key + 16 + 4 * i);
        for (auto& limb : h_)
            limb = 0;
    }

    // Absorbs whole 16-byte blocks; `final_bit` is 0 only for a padded last block,
    // whose 1 the caller has appended already.
    void blocks(const std::uint8_t* m, std::size_t count, std::uint32_t final_bit = 1)
    {
        const std::uint64_t r0 = r_[0], r1 = r_[1], r2 = r_[2], r3 = r_[3], r4 = r_[4];
        // 2^130 = 5 mod p: products past the top fold back times 5.
        const std::uint64_t s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
        for (; count > 0; --count, m += 16) {
            std::uint32_t t[5];
            split(load64_le(m), load64_le(m + 8), t);
            const std::uint64_t h0 = h_[0] + t[0], h1 = h_[1] + t[1], h2 = h_[2] + t[2], h3 = h_[3] + t[3],
                                h4 = h_[4] + (t[4] | final_bit << 24);
            std::uint64_t d[5];
            d[0] = h0 * r0 + h1 * s4 + h2 * s3 + h3 * s2 + h4 * s1;
            d[1] = h0 * r1 + h1 * r0 + h2 * s4 + h3 * s3 + h4 * s2;
            d[2] = h0 * r2 + h1 * r1 + h2 * r0 + h3 * s4 + h4 * s3;
            d[3] = h0 * r3 + h1 * r2 + h2 * r1 + h3 * r0 + h4 * s4;
            d[4] = h0 * r4 + h1 * r3 + h2 * r2 + h3 * r1 + h4 * r0;
            for (int i = 0; i < 4; ++i) {
                d[i + 1] += d[i] >> 26;
                d[i] &= mask26;
            }
            d[0] += (d[4] >> 26) * 5;
            d[4] &= mask26;
            d[1] += d[0] >> 26;
            d[0] &= mask26;
            for (int i = 0; i < 5; ++i)
                h_[i] = static_cast<std::uint32_t>(d[i]);
        }
    }

    // Writes (h mod p + s) mod 2^128 and wipes the state.
    void finish(std::uint8_t tag[16])
    {
        std::uint32_t h[5] = {h_[0], h_[1], h_[2], h_[3], h_[4]};
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 4; ++i) {
                h[i + 1] += h[i] >> 26;
                h[i] &= mask26;
            }
            h[0] += (h[4] >> 26) * 5;
            h[4] &= mask26;
        }
        h[1] += h[0] >> 26;
        h[0] &= mask26;
        // g = h + 5 - 2^130; keep it when it did not go negative, that is when h >= p.
        std::uint32_t g[5];
        std::uint32_t carry = 5;
        for (int i = 0; i < 5; ++i) {
            g[i] = h[i] + carry;
            carry = g[i] >> 26;
            g[i] &= mask26;
        }
        const std::uint32_t keep_g = 0 - carry; // the carry out of bit 130
        for (int i = 0; i < 5; ++i)
            h[i] = (h[i] & ~keep_g) | (g[i] & keep_g);
        for (int i = 0; i < 4; ++i) { // the passes above may leave one limb a carry over
            h[i + 1] += h[i] >> 26;
            h[i] &= mask26;
        }

        const std::uint32_t words[4] = {h[0] | h[1] << 26, h[1] >> 6 | h[2] << 20, h[2] >> 12 | h[3] << 14,
                                        h[3] >> 18 | h[4] << 8};
        std::uint64_t sum = 0;
        for (int i = 0; i < 4; ++i) {
            sum += std::uint64_t{words[i]} + s_[i];
            store32_le(tag + 4 * i, static_cast<std::uint32_t>(sum));
            sum >>= 32;
        }
        secure_zero(h, sizeof h);
        secure_zero(g, sizeof g);
        wipe();
    }

    void wipe() { secure_zero(this, sizeof *this); }

private:
    static constexpr std::uint32_t mask26 = (std::uint32_t{1} << 26) - 1;

    static void split(std::uint64_t low, std::uint64_t high, std::uint32_t limbs[5])
    {
        limbs[0] = static_cast<std::uint32_t>(low) & mask26;
        limbs[1] = static_cast<std::uint32_t>(low >> 26) & mask26;
        limbs[2] = static_cast<std::uint32_t>(low >> 52 | high << 12) & mask26;
        limbs[3] = static_cast<std::uint32_t>(high >> 14) & mask26;
        limbs[4] = static_cast<std::uint32_t>(high >> 40);
    }

    std::uint32_t r_[5];
    std::uint32_t s_[4];
    std::uint32_t h_[5];
};

} // namespace sorvane::poly1305
