#pragma once
// The 16-byte tables of vector-permute AES (Hamburg, CHES 2009), derived at compile
// time from the field arithmetic so that no constant is taken on trust.
//
// The state is kept in a tower basis: GF(2^8) = F[t]/(t^2 + t + zeta), with F = GF(16)
// built as GF(2)[a]/(a^4 + a + 1). A byte x = A*t + B is stored with its high nibble
// i = A/c and its low nibble k = B, where c = 1/zeta. With j = i + k the inverse of x
// comes from four look-ups of 1/n in F and one of c/n:
//     io = 1/(1/i + c/k) + j,   jo = 1/(1/j + c/k) + i,
// and then x^-1 = (1 + 1/c)/io * t + 1/io  +  (1/c)/jo * t.
// So the S-box is two output look-ups, one of io and one of jo, each a GF(2)-linear
// function of 1/n in which the AES affine map, the MixColumns factor and the change
// back to the stored basis are all folded. The zero cases are made right by giving
// 1/0 and c/0 the entry 0x80: PSHUFB returns 0 for any index with its top bit set.
#include <array>
#include <cstdint>

namespace sorvane::aes::vperm {

// Sixteen bytes, aligned so that the kernels load them whole.
struct alignas(16) Table {
    std::array<std::uint8_t, 16> bytes;
    constexpr std::uint8_t operator[](unsigned n) const { return bytes[n]; }
};

namespace derive {

using Byte = std::uint8_t;

constexpr Byte mul(unsigned a, unsigned b, unsigned modulus, unsigned bits)
{
    unsigned product = 0;
    for (unsigned bit = 0; bit < bits; ++bit) {
        if (b >> bit & 1)
            product ^= a;
        a <<= 1;
        if (a >> bits & 1)
            a ^= modulus;
    }
    return static_cast<Byte>(product);
}
constexpr Byte mul256(unsigned a, unsigned b) { return mul(a, b, 0x11B, 8); } // the AES field
constexpr Byte mul16(unsigned a, unsigned b) { return mul(a, b, 0x13, 4); } // F

template<Byte (*Mul)(unsigned, unsigned)>
constexpr Byte inverse(unsigned x, unsigned size)
{
    for (unsigned y = 1; y < size; ++y)
        if (Mul(x, y) == 1)
            return static_cast<Byte>(y);
    return 0;
}
constexpr Byte inverse256(unsigned x) { return inverse<mul256>(x, 256); }
constexpr Byte inverse16(unsigned x) { return inverse<mul16>(x, 16); }

// The linear part of the S-box's affine map, without its constant 0x63.
constexpr Byte affine(unsigned x)
{
    unsigned y = x;
    for (unsigned shift = 1; shift <= 4; ++shift)
        y ^= x << shift | x >> (8 - shift);
    return static_cast<Byte>(y);
}
constexpr Byte sbox(unsigned x) { return affine(inverse256(x)) ^ 0x63; }

// Inverts a bijection on bytes given as a function.
template<typename Map>
constexpr std::array<Byte, 256> invert(Map map)
{
    std::array<Byte, 256> inverse{};
    for (unsigned x = 0; x < 256; ++x)
        inverse[map(x)] = static_cast<Byte>(x);
    return inverse;
}

// zeta: the first element of F for which t^2 + t + zeta has no root in F.
constexpr Byte find_zeta()
{
    for (unsigned z = 1; z < 16; ++z) {
        bool has_root = false;
        for (unsigned y = 0; y < 16; ++y)
            has_root |= (mul16(y, y) ^ y ^ z) == 0;
        if (!has_root)
            return static_cast<Byte>(z);
    }
    return 0;
}
constexpr Byte zeta = find_zeta();
constexpr Byte c = inverse16(zeta);

// F inside the AES field: the image of a is a root of a^4 + a + 1 there.
constexpr Byte find_alpha()
{
    for (unsigned y = 2; y < 256; ++y)
        if ((mul256(mul256(y, y), mul256(y, y)) ^ y ^ 1) == 0)
            return static_cast<Byte>(y);
    return 0;
}
// Found once: every search below would otherwise repeat it, which some compilers'
// constant evaluators take minutes over.
constexpr Byte alpha = find_alpha();
constexpr Byte embed(unsigned n)
{
    Byte image = 0, power = 1;
    for (unsigned bit = 0; bit < 4; ++bit, power = mul256(power, alpha))
        if (n >> bit & 1)
            image ^= power;
    return image;
}
// t inside the AES field: a root of t^2 + t + zeta.
constexpr Byte find_t()
{
    for (unsigned y = 0; y < 256; ++y)
        if ((mul256(y, y) ^ y ^ embed(zeta)) == 0)
            return static_cast<Byte>(y);
    return 0;
}
constexpr Byte tower_t = find_t();

// A*t + B as an AES-field byte.
constexpr Byte from_tower(unsigned a, unsigned b) { return mul256(embed(a), tower_t) ^ embed(b); }
// The stored form (i = A/c, k = B) of an AES-field byte, and back.
constexpr Byte from_stored(unsigned s) { return from_tower(mul16(c, s >> 4), s & 15); }
constexpr std::array<Byte, 256> to_stored_map = invert(from_stored);
constexpr Byte to_stored(unsigned x) { return to_stored_map[x]; }
constexpr std::array<Byte, 256> inverse_affine_map = invert(affine);

// The two halves of x^-1 in the AES field, as functions of io and of jo.
constexpr Byte inverse_part_io(unsigned n)
{
    const Byte p = inverse16(n);
    return from_tower(mul16(1 ^ inverse16(c), p), p);
}
constexpr Byte inverse_part_jo(unsigned n) { return from_tower(mul16(inverse16(c), inverse16(n)), 0); }

template<typename Map>
constexpr Table table(Map map)
{
    Table t{};
    for (unsigned n = 0; n < 16; ++n)
        t.bytes[n] = static_cast<Byte>(map(n));
    return t;
}

// PSHUFB on one byte.
constexpr Byte shuffle(const Table& t, unsigned index) { return index & 0x80 ? 0 : t[index & 15]; }

} // namespace derive

// Nibble inversion: 1/n and c/n in F, with 0x80 for n = 0.
inline constexpr Table inverse_nibble = derive::table([](unsigned n) { return n ? derive::inverse16(n) : 0x80; });
inline constexpr Table c_over_nibble =
    derive::table([](unsigned n) { return n ? derive::mul16(derive::c, derive::inverse16(n)) : 0x80; });

// A linear map on bytes, as look-ups of the low and of the high nibble.
struct SplitMap {
    Table low, high;
};
template<typename Map>
constexpr SplitMap split_map(Map map)
{
    return {derive::table([=](unsigned n) { return map(n); }), derive::table([=](unsigned n) { return map(n << 4); })};
}

// An output table pair: the S-box result's contribution from io and from jo.
struct OutputMap {
    Table io, jo;
};
template<typename Map>
constexpr OutputMap output_map(Map map)
{
    return {derive::table([=](unsigned n) { return map(derive::inverse_part_io(n)); }),
            derive::table([=](unsigned n) { return map(derive::inverse_part_jo(n)); })};
}

namespace encryption {
// Bytes into the stored basis.
inline constexpr SplitMap to_stored = split_map(derive::to_stored);
// The S-box without its constant, times the MixColumns factors 1, 2 and 3, in the
// stored basis; the last round's S-box in the AES basis.
template<unsigned Factor>
inline constexpr OutputMap sbox_times = output_map([](unsigned x) {
    return derive::to_stored(derive::mul256(Factor, derive::affine(x)));
});
inline constexpr OutputMap sbox = sbox_times<1>;
inline constexpr OutputMap last_sbox = output_map(derive::affine);
inline constexpr std::uint8_t sbox_constant = 0x63;
inline constexpr std::uint8_t stored_sbox_constant = derive::to_stored(0x63);
} // namespace encryption

namespace decryption {
// The inverse S-box starts with the inverse affine map, so the state is stored after
// it: y is kept as to_stored(affine^-1(y)) + bias, where the bias is the image of
// affine^-1(0x63) and is folded into the round keys.
constexpr std::uint8_t stored(unsigned y) { return derive::to_stored(derive::inverse_affine_map[y]); }
inline constexpr SplitMap to_stored = split_map(stored);
inline constexpr std::uint8_t bias = stored(0x63);
// x^-1 times each InvMixColumns coefficient, in the stored basis; in the AES basis last.
template<unsigned Coefficient>
inline constexpr OutputMap times = output_map([](unsigned x) { return stored(derive::mul256(Coefficient, x)); });
inline constexpr OutputMap last_inverse = output_map([](unsigned x) { return x; });
} // namespace decryption

namespace derive {
// The nibble inversion as the kernels run it, byte by byte, against the definition.
constexpr Byte inverse_by_nibbles(unsigned x)
{
    const unsigned s = to_stored(x), i = s >> 4, k = s & 15, j = i ^ k;
    const unsigned c_over_k = shuffle(c_over_nibble, k);
    const unsigned io = shuffle(inverse_nibble, shuffle(inverse_nibble, i) ^ c_over_k) ^ j;
    const unsigned jo = shuffle(inverse_nibble, shuffle(inverse_nibble, j) ^ c_over_k) ^ i;
    return shuffle(table(inverse_part_io), io) ^ shuffle(table(inverse_part_jo), jo);
}
constexpr bool nibble_inversion_is_exact()
{
    for (unsigned x = 0; x < 256; ++x)
        if (inverse_by_nibbles(x) != inverse256(x))
            return false;
    return sbox(0x00) == 0x63 && sbox(0x53) == 0xED; // FIPS-197 figure 7
}
static_assert(nibble_inversion_is_exact());
} // namespace derive

} // namespace sorvane::aes::vperm
