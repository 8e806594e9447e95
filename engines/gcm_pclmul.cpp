// GCM with AES-NI and PCLMULQDQ. GHASH follows Intel's white paper "Intel
// Carry-Less Multiplication Instruction and its Usage for Computing the GCM Mode":
// blocks are byte-reversed, multiplied with Karatsuba, and the 256-bit product is
// shifted left by one bit and reduced modulo x^128 + x^7 + x^2 + x + 1. Eight blocks
// share one reduction, each multiplied by its own power of H, and their AES rounds
// are interleaved so that the instructions' latencies overlap.
#include "gcm_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "aes_ni_common.h"

namespace sorvane::gcm {
namespace {

using aes::ni::load_block;
using aes::ni::Schedule;
using aes::ni::store_block;

constexpr std::size_t lanes = 8;

// hash_table rows: H^1 .. H^8 byte-reversed, then each power with its two halves
// XORed together (Karatsuba's middle factor) in rows 8 .. 15.
constexpr std::size_t folded_row = 8;

SORVANE_TARGET_CLMUL inline __m128i byte_reverse(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

SORVANE_TARGET_CLMUL inline __m128i fold_halves(__m128i x) { return _mm_xor_si128(x, _mm_shuffle_epi32(x, 0x4E)); }

// An unreduced product, or a sum of them: Karatsuba's low, high and middle terms.
// (No default member initialisers: an implicit constructor would lack the target.)
struct Product {
    __m128i low;
    __m128i high;
    __m128i middle;
};

SORVANE_TARGET_CLMUL inline Product zero_product()
{
    return {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
}

SORVANE_TARGET_CLMUL inline void accumulate(Product& p, __m128i x, __m128i h, __m128i h_folded)
{
    p.low = _mm_xor_si128(p.low, _mm_clmulepi64_si128(x, h, 0x00));
    p.high = _mm_xor_si128(p.high, _mm_clmulepi64_si128(x, h, 0x11));
    p.middle = _mm_xor_si128(p.middle, _mm_clmulepi64_si128(fold_halves(x), h_folded, 0x00));
}

SORVANE_TARGET_CLMUL inline __m128i reduce(const Product& p)
{
    const __m128i middle = _mm_xor_si128(p.middle, _mm_xor_si128(p.low, p.high));
    __m128i low = _mm_xor_si128(p.low, _mm_slli_si128(middle, 8));
    __m128i high = _mm_xor_si128(p.high, _mm_srli_si128(middle, 8));

    // The operands are bit-reflected, so their product sits one bit too low.
    const __m128i low_carries = _mm_srli_epi32(low, 31);
    const __m128i high_carries = _mm_srli_epi32(high, 31);
    low = _mm_or_si128(_mm_slli_epi32(low, 1), _mm_slli_si128(low_carries, 4));
    high = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(high, 1), _mm_slli_si128(high_carries, 4)),
                        _mm_srli_si128(low_carries, 12));

    // Reduction: fold the low half into the high half.
    __m128i a = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi32(low, 31), _mm_slli_epi32(low, 30)), _mm_slli_epi32(low, 25));
    const __m128i a_spill = _mm_srli_si128(a, 4);
    low = _mm_xor_si128(low, _mm_slli_si128(a, 12));
    __m128i b = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi32(low, 1), _mm_srli_epi32(low, 2)), _mm_srli_epi32(low, 7));
    b = _mm_xor_si128(b, a_spill);
    return _mm_xor_si128(high, _mm_xor_si128(low, b));
}

SORVANE_TARGET_CLMUL inline __m128i multiply(__m128i x, __m128i h)
{
    Product p = zero_product();
    accumulate(p, x, h, fold_halves(h));
    return reduce(p);
}

SORVANE_TARGET_CLMUL inline __m128i table_row(const Key& key, std::size_t row)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(key.hash_table[row]));
}

// state' = (state + b0) H^n + b1 H^(n-1) + ... + b(n-1) H for n <= 8 blocks.
SORVANE_TARGET_CLMUL inline __m128i absorb(const Key& key, __m128i state, const std::uint8_t* data, std::size_t n)
{
    Product p = zero_product();
    for (std::size_t i = 0; i < n; ++i) {
        __m128i block = byte_reverse(load_block(data + 16 * i));
        if (i == 0)
            block = _mm_xor_si128(block, state);
        const std::size_t power = n - 1 - i;
        accumulate(p, block, table_row(key, power), table_row(key, folded_row + power));
    }
    return reduce(p);
}

SORVANE_TARGET_CLMUL void prepare(Key& key)
{
    const std::uint8_t zero[16] = {};
    std::uint8_t h_bytes[16];
    aes::aesni_kernels->encrypt_block(key.round_keys, key.rounds, zero, h_bytes);
    const __m128i h = byte_reverse(load_block(h_bytes));
    __m128i power = h;
    for (std::size_t i = 0; i < lanes; ++i) {
        _mm_store_si128(reinterpret_cast<__m128i*>(key.hash_table[i]), power);
        _mm_store_si128(reinterpret_cast<__m128i*>(key.hash_table[folded_row + i]), fold_halves(power));
        power = multiply(power, h);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h_bytes), _mm_setzero_si128());
}

SORVANE_TARGET_CLMUL void ghash(const Key& key, std::uint8_t state[16], const std::uint8_t* data, std::size_t blocks)
{
    __m128i x = byte_reverse(load_block(state));
    for (std::size_t b = 0; b < blocks; b += lanes)
        x = absorb(key, x, data + 16 * b, blocks - b < lanes ? blocks - b : lanes);
    store_block(state, byte_reverse(x));
}

// Encrypts up to eight counter blocks, interleaved, into `keystream`; advances the
// byte-reversed counter, whose lowest 32-bit lane is the counter of inc32.
template<unsigned Rounds>
SORVANE_TARGET_CLMUL inline void keystream_blocks(const Schedule<Rounds>& s, __m128i& reversed_counter, std::size_t n,
                                                  __m128i keystream[lanes])
{
    for (std::size_t i = 0; i < n; ++i) {
        keystream[i] = _mm_xor_si128(byte_reverse(reversed_counter), s.key[0]);
        reversed_counter = _mm_add_epi32(reversed_counter, _mm_set_epi32(0, 0, 0, 1));
    }
#pragma GCC unroll 14
    for (unsigned r = 1; r < Rounds; ++r)
        for (std::size_t i = 0; i < n; ++i)
            keystream[i] = _mm_aesenc_si128(keystream[i], s.key[r]);
    for (std::size_t i = 0; i < n; ++i)
        keystream[i] = _mm_aesenclast_si128(keystream[i], s.key[Rounds]);
}

SORVANE_TARGET_CLMUL inline void xor_blocks(const __m128i keystream[lanes], const std::uint8_t* source,
                                            std::uint8_t* target, std::size_t n)
{
#pragma GCC unroll 8
    for (std::size_t i = 0; i < n; ++i)
        store_block(target + 16 * i, _mm_xor_si128(load_block(source + 16 * i), keystream[i]));
}

// Whole groups of eight first. Sealing hashes each group's ciphertext while the next
// group's AES rounds run, so the two streams of instructions overlap.
template<unsigned Rounds, bool Seal>
SORVANE_TARGET_CLMUL void ctr_n(const Key& key, std::uint8_t counter[16], std::uint8_t state[16],
                                const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    const Schedule<Rounds> s(key.round_keys);
    __m128i reversed_counter = byte_reverse(load_block(counter));
    __m128i x = byte_reverse(load_block(state));
    __m128i keystream[lanes];
    const std::uint8_t* unhashed = nullptr;
    std::size_t b = 0;
    for (; b + lanes <= blocks; b += lanes) {
        // Opening hashes the ciphertext before it is overwritten in place.
        if (!Seal)
            x = absorb(key, x, in + 16 * b, lanes);
        keystream_blocks<Rounds>(s, reversed_counter, lanes, keystream);
        if (Seal && unhashed)
            x = absorb(key, x, unhashed, lanes);
        xor_blocks(keystream, in + 16 * b, out + 16 * b, lanes);
        unhashed = out + 16 * b;
    }
    if (Seal && unhashed)
        x = absorb(key, x, unhashed, lanes);
    if (const std::size_t n = blocks - b) {
        if (!Seal)
            x = absorb(key, x, in + 16 * b, n);
        keystream_blocks<Rounds>(s, reversed_counter, n, keystream);
        xor_blocks(keystream, in + 16 * b, out + 16 * b, n);
        if (Seal)
            x = absorb(key, x, out + 16 * b, n);
    }
    store_block(counter, byte_reverse(reversed_counter));
    store_block(state, byte_reverse(x));
    for (auto& k : keystream)
        k = _mm_setzero_si128();
}

template<unsigned R>
struct Seal {
    static void run(const Key* k, std::uint8_t* c, std::uint8_t* st, const std::uint8_t* i, std::uint8_t* o,
                    std::size_t n)
    {
        ctr_n<R, true>(*k, c, st, i, o, n);
    }
};
template<unsigned R>
struct Open {
    static void run(const Key* k, std::uint8_t* c, std::uint8_t* st, const std::uint8_t* i, std::uint8_t* o,
                    std::size_t n)
    {
        ctr_n<R, false>(*k, c, st, i, o, n);
    }
};

const Kernels kernels{
    prepare,
    ghash,
    [](const Key& k, std::uint8_t c[16], std::uint8_t st[16], const std::uint8_t* in, std::uint8_t* out,
       std::size_t n) { aes::ni::by_rounds<Seal>(k.rounds, &k, c, st, in, out, n); },
    [](const Key& k, std::uint8_t c[16], std::uint8_t st[16], const std::uint8_t* in, std::uint8_t* out,
       std::size_t n) { aes::ni::by_rounds<Open>(k.rounds, &k, c, st, in, out, n); },
};

} // namespace

const Kernels* const pclmul_kernels = &kernels;

} // namespace sorvane::gcm

#else

namespace sorvane::gcm {
const Kernels* const pclmul_kernels = nullptr;
}

#endif
