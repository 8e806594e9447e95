// GCM for any CPU. GHASH multiplies without branches or secret-dependent addresses:
// carry-less products come from ordinary integer multiplications of operands whose
// bits are spread four apart, so that no carry reaches a bit that is kept.
#include "gcm_kernels.h"

#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace sorvane::gcm {
namespace {

// A field element as two big-endian halves: the first bit of the block is the
// coefficient of x^0 and sits in the top bit of `high`.
struct Element {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

std::uint64_t load_be64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

void store_be64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v);
}

Element load_element(const std::uint8_t* p) { return {load_be64(p), load_be64(p + 8)}; }

void store_element(std::uint8_t* p, const Element& e)
{
    store_be64(p, e.high);
    store_be64(p + 8, e.low);
}

// The low 64 bits of the carry-less product of x and y. Each operand is split into
// four interleaved parts (bits 0, 4, 8... then 1, 5, 9...); an integer product of two
// parts puts its terms only on bits of one residue modulo 4, at most 16 per bit, and
// below bit 60 at most 15, so a sum never carries into the next bit of its residue
// within the low 64 bits. Masking each residue back out gives the exact XOR of terms.
std::uint64_t clmul_low(std::uint64_t x, std::uint64_t y)
{
    constexpr std::uint64_t m0 = 0x1111111111111111ULL, m1 = m0 << 1, m2 = m0 << 2, m3 = m0 << 3;
    const std::uint64_t x0 = x & m0, x1 = x & m1, x2 = x & m2, x3 = x & m3;
    const std::uint64_t y0 = y & m0, y1 = y & m1, y2 = y & m2, y3 = y & m3;
    const std::uint64_t z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
    const std::uint64_t z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
    const std::uint64_t z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
    const std::uint64_t z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
    return (z0 & m0) | (z1 & m1) | (z2 & m2) | (z3 & m3);
}

std::uint64_t reverse_bits(std::uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
    v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
    v = ((v >> 8) & 0x00FF00FF00FF00FFULL) | ((v & 0x00FF00FF00FF00FFULL) << 8);
    v = ((v >> 16) & 0x0000FFFF0000FFFFULL) | ((v & 0x0000FFFF0000FFFFULL) << 16);
    return (v >> 32) | (v << 32);
}

// A 64-bit polynomial (bit i the coefficient of x^i) beside its bit reversal, which
// is the word as the block stores it.
struct Half {
    std::uint64_t poly;
    std::uint64_t stored;
};

Half half_of_stored(std::uint64_t stored) { return {reverse_bits(stored), stored}; }
Half operator^(const Half& a, const Half& b) { return {a.poly ^ b.poly, a.stored ^ b.stored}; }

struct Product {
    std::uint64_t low;
    std::uint64_t high;
};

// The full 127-bit carry-less product. Reversed operands multiply to the reversed
// product, whose low half, reversed back, is the high half shifted up by one.
Product clmul(const Half& a, const Half& b)
{
    return {clmul_low(a.poly, b.poly), reverse_bits(clmul_low(a.stored, b.stored)) >> 1};
}

// x times y in GF(2^128) modulo x^128 + x^7 + x^2 + x + 1, with Karatsuba's three
// half products.
Element multiply(const Element& x, const Element& y)
{
    const Half x0 = half_of_stored(x.high), x1 = half_of_stored(x.low);
    const Half y0 = half_of_stored(y.high), y1 = half_of_stored(y.low);
    const Product low = clmul(x0, y0), high = clmul(x1, y1), cross = clmul(x0 ^ x1, y0 ^ y1);
    const std::uint64_t middle_low = cross.low ^ low.low ^ high.low;
    const std::uint64_t middle_high = cross.high ^ low.high ^ high.high;
    // The 256-bit product, lowest word first.
    std::uint64_t p0 = low.low, p1 = low.high ^ middle_low, p2 = high.low ^ middle_high, p3 = high.high;
    // Fold the top words down with x^128 = x^7 + x^2 + x + 1: a word at x^(128+k) adds
    // itself times that at x^k, whose overflow above the word lands on the next one.
    p1 ^= p3 ^ (p3 << 1) ^ (p3 << 2) ^ (p3 << 7);
    p2 ^= (p3 >> 63) ^ (p3 >> 62) ^ (p3 >> 57);
    p0 ^= p2 ^ (p2 << 1) ^ (p2 << 2) ^ (p2 << 7);
    p1 ^= (p2 >> 63) ^ (p2 >> 62) ^ (p2 >> 57);
    return {reverse_bits(p0), reverse_bits(p1)};
}

void absorb(Element& x, const Element& h, const std::uint8_t* block)
{
    const Element b = load_element(block);
    x.high ^= b.high;
    x.low ^= b.low;
    x = multiply(x, h);
}

// The AES kernels of the active path, so that GCM without carry-less multiplication
// still runs AES-NI or vector-permute AES where the processor has them.
void prepare(Key& key)
{
    const std::uint8_t zero[16] = {};
    aes::active_kernels().encrypt_block(key.round_keys, key.rounds, zero, key.hash_table[0]);
}

void ghash(const Key& key, std::uint8_t state[16], const std::uint8_t* data, std::size_t blocks)
{
    const Element h = load_element(key.hash_table[0]);
    Element x = load_element(state);
    for (std::size_t b = 0; b < blocks; ++b)
        absorb(x, h, data + 16 * b);
    store_element(state, x);
}

// The counter blocks of a batch go to the AES kernels together, so that kernels which
// encrypt several blocks at once (bitsliced, pipelined AES-NI) can.
template<bool HashOutput>
void ctr(const Key& key, std::uint8_t counter[16], std::uint8_t state[16], const std::uint8_t* in, std::uint8_t* out,
         std::size_t blocks)
{
    constexpr std::size_t batch = 32;
    const aes::Kernels& aes = aes::active_kernels();
    const Element h = load_element(key.hash_table[0]);
    Element x = load_element(state);
    std::uint8_t keystream[16 * batch];
    for (std::size_t done = 0; done < blocks; done += batch) {
        const std::size_t count = std::min(batch, blocks - done);
        for (std::size_t b = 0; b < count; ++b) {
            std::memcpy(keystream + 16 * b, counter, 16);
            increment32(counter);
        }
        aes.encrypt_blocks(key.round_keys, key.rounds, keystream, keystream, count);
        for (std::size_t b = 0; b < count; ++b, in += 16, out += 16) {
            if (!HashOutput)
                absorb(x, h, in);
            for (int i = 0; i < 16; ++i)
                out[i] = in[i] ^ keystream[16 * b + i];
            if (HashOutput)
                absorb(x, h, out);
        }
    }
    store_element(state, x);
    secure_zero(keystream, sizeof keystream);
}

} // namespace

const Kernels portable_kernels{prepare, ghash, ctr<true>, ctr<false>};

} // namespace sorvane::gcm
