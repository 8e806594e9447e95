#pragma once
// AES tables, computed at compile time from the definitions in FIPS-197 section 5:
// the S-box is the multiplicative inverse in GF(2^8) followed by the affine map.
// The round tables fold SubBytes and MixColumns (or their inverses) for one byte,
// as little-endian column words (row 0 in the lowest byte).
#include <array>
#include <cstdint>

namespace sorvane::aes {

constexpr std::uint8_t xtime(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0x00));
}

constexpr std::uint8_t gf_mul(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t rotl8(std::uint8_t b, int n)
{
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr std::array<std::uint8_t, 256> make_sbox()
{
    std::array<std::uint8_t, 256> sbox{};
    for (int x = 0; x < 256; ++x) {
        // x^254 is the multiplicative inverse of x, and maps 0 to 0 as the standard asks.
        std::uint8_t inverse = 1;
        for (int i = 0; i < 254; ++i)
            inverse = gf_mul(inverse, static_cast<std::uint8_t>(x));
        sbox[x] = static_cast<std::uint8_t>(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^
                                            rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63);
    }
    return sbox;
}

constexpr std::array<std::uint8_t, 256> make_inverse(const std::array<std::uint8_t, 256>& box)
{
    std::array<std::uint8_t, 256> inverse{};
    for (int x = 0; x < 256; ++x)
        inverse[box[x]] = static_cast<std::uint8_t>(x);
    return inverse;
}

constexpr std::uint32_t column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3)
{
    return std::uint32_t{r0} | std::uint32_t{r1} << 8 | std::uint32_t{r2} << 16 | std::uint32_t{r3} << 24;
}

constexpr std::uint32_t rotl32(std::uint32_t w, int n) { return (w << n) | (w >> (32 - n)); }

inline constexpr std::array<std::uint8_t, 256> sbox = make_sbox();
inline constexpr std::array<std::uint8_t, 256> inverse_sbox = make_inverse(sbox);

// table[r][x]: the column contributed by byte x sitting in row r of the input.
using RoundTable = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr RoundTable make_encryption_table()
{
    RoundTable table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = sbox[x];
        const std::uint32_t base = column(gf_mul(s, 2), s, s, gf_mul(s, 3));
        for (int r = 0; r < 4; ++r)
            table[r][x] = r == 0 ? base : rotl32(base, 8 * r);
    }
    return table;
}

constexpr RoundTable make_decryption_table()
{
    RoundTable table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = inverse_sbox[x];
        const std::uint32_t base = column(gf_mul(s, 14), gf_mul(s, 9), gf_mul(s, 13), gf_mul(s, 11));
        for (int r = 0; r < 4; ++r)
            table[r][x] = r == 0 ? base : rotl32(base, 8 * r);
    }
    return table;
}

inline constexpr RoundTable encryption_table = make_encryption_table();
inline constexpr RoundTable decryption_table = make_decryption_table();

} // namespace sorvane::aes
