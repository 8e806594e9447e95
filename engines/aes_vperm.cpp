// Vector-permute AES (Hamburg, CHES 2009) for x86 processors with SSSE3 but without
// AES-NI. Every table look-up is a PSHUFB, whose time does not depend on its indices,
// and every other access is at a fixed address, so neither key nor data steers a
// branch or a memory address.
#include "aes_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include "aes_vperm_layout.h"
#include "aes_vperm_tables.h"
#include "intrinsics.h"

namespace sorvane::aes {
namespace {

using namespace vperm;

SORVANE_TARGET_SSSE3 inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
SORVANE_TARGET_SSSE3 inline void store(std::uint8_t* p, __m128i x)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}
SORVANE_TARGET_SSSE3 inline __m128i lookup(const Table& t, __m128i index)
{
    return _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.bytes.data())), index);
}

// The bytes of x in the order that `order` lists their positions.
SORVANE_TARGET_SSSE3 inline __m128i permute(const Table& order, __m128i x)
{
    return _mm_shuffle_epi8(x, _mm_load_si128(reinterpret_cast<const __m128i*>(order.bytes.data())));
}

SORVANE_TARGET_SSSE3 inline __m128i apply(const SplitMap& map, __m128i x)
{
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    return lookup(map.low, _mm_and_si128(x, low_nibbles)) ^
           lookup(map.high, _mm_and_si128(_mm_srli_epi16(x, 4), low_nibbles));
}

// The S-box's inversion up to its last look-up: io and jo of every byte.
struct Inverted {
    __m128i io, jo;
};

SORVANE_TARGET_SSSE3 inline Inverted invert(__m128i x)
{
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    const __m128i i = _mm_and_si128(_mm_srli_epi16(x, 4), low_nibbles), k = _mm_and_si128(x, low_nibbles);
    const __m128i j = i ^ k, c_over_k = lookup(c_over_nibble, k);
    return {lookup(inverse_nibble, lookup(inverse_nibble, i) ^ c_over_k) ^ j,
            lookup(inverse_nibble, lookup(inverse_nibble, j) ^ c_over_k) ^ i};
}

SORVANE_TARGET_SSSE3 inline __m128i lookup(const OutputMap& map, const Inverted& n)
{
    return lookup(map.io, n.io) ^ lookup(map.jo, n.jo);
}

// Round keys in the form the rounds add them: the middle ones in the stored basis,
// with the S-box constant folded in and in the layout of their round.
struct Schedule {
    __m128i first, middle[13], last;
    unsigned rounds;
};

SORVANE_TARGET_SSSE3 Schedule encryption_schedule(const RoundKeys& keys, unsigned rounds)
{
    Schedule s;
    s.rounds = rounds;
    s.first = load(keys[0]);
    const __m128i constant = _mm_set1_epi8(static_cast<char>(encryption::stored_sbox_constant));
    for (unsigned r = 1; r < rounds; ++r)
        s.middle[r - 1] =
            permute(encryption_layouts[r % 4].key, apply(encryption::to_stored, load(keys[r])) ^ constant);
    s.last = load(keys[rounds]) ^ _mm_set1_epi8(static_cast<char>(encryption::sbox_constant));
    return s;
}

// Decryption keys are used from the last to the first, so middle[n] is the key of
// the (n + 1)-th inverse round.
SORVANE_TARGET_SSSE3 Schedule decryption_schedule(const RoundKeys& keys, unsigned rounds)
{
    Schedule s;
    s.rounds = rounds;
    s.first = load(keys[rounds]);
    const __m128i bias = _mm_set1_epi8(static_cast<char>(decryption::bias));
    for (unsigned step = 1; step < rounds; ++step)
        s.middle[step - 1] =
            permute(decryption_layouts[step % 4].key, apply(decryption::to_stored, load(keys[rounds - step])) ^ bias);
    s.last = load(keys[0]);
    return s;
}

// Runs `Lanes` independent blocks side by side, so that one block's look-ups fill the
// other's latency.
template<std::size_t Lanes>
SORVANE_TARGET_SSSE3 inline void encrypt(const Schedule& s, __m128i (&x)[Lanes])
{
    for (std::size_t l = 0; l < Lanes; ++l)
        x[l] = apply(encryption::to_stored, x[l] ^ s.first);
    for (unsigned r = 1; r < s.rounds; ++r) {
        const Layout& layout = encryption_layouts[r % 4];
        const __m128i key = s.middle[r - 1];
        for (std::size_t l = 0; l < Lanes; ++l) {
            // With a the S-box output and b, c, d those of the next rows of its column,
            // MixColumns gives 2a + 3b + c + d. Each term is looked up and rotated at once,
            // which keeps the chain from round to round short for CBC encryption.
            const Inverted n = invert(x[l]);
            const __m128i a = lookup(encryption::sbox, n);
            const __m128i three_b = permute(layout.next_row, lookup(encryption::sbox_times<3>, n));
            x[l] = (lookup(encryption::sbox_times<2>, n) ^ key) ^ three_b ^
                   (permute(layout.second_row, a) ^ permute(layout.third_row, a));
        }
    }
    const Layout& layout = encryption_layouts[s.rounds % 4];
    for (std::size_t l = 0; l < Lanes; ++l)
        x[l] = permute(layout.output, lookup(encryption::last_sbox, invert(x[l]))) ^ s.last;
}

template<std::size_t Lanes>
SORVANE_TARGET_SSSE3 inline void decrypt(const Schedule& s, __m128i (&x)[Lanes])
{
    const __m128i bias = _mm_set1_epi8(static_cast<char>(decryption::bias));
    for (std::size_t l = 0; l < Lanes; ++l)
        x[l] = apply(decryption::to_stored, x[l] ^ s.first) ^ bias;
    for (unsigned step = 1; step < s.rounds; ++step) {
        const Layout& layout = decryption_layouts[step % 4];
        const __m128i key = s.middle[step - 1];
        for (std::size_t l = 0; l < Lanes; ++l) {
            // InvMixColumns by Horner's rule: ((9a rotated + 13a) rotated + 11a) rotated + 14a.
            const Inverted n = invert(x[l]);
            __m128i t = lookup(decryption::times<9>, n);
            t = permute(layout.next_row, t) ^ lookup(decryption::times<13>, n);
            t = permute(layout.next_row, t) ^ lookup(decryption::times<11>, n);
            x[l] = permute(layout.next_row, t) ^ (lookup(decryption::times<14>, n) ^ key);
        }
    }
    const Layout& layout = decryption_layouts[s.rounds % 4];
    for (std::size_t l = 0; l < Lanes; ++l)
        x[l] = permute(layout.output, lookup(decryption::last_inverse, invert(x[l]))) ^ s.last;
}

// Blocks at once in CBC decryption and counter mode: one block's round is a chain of
// about a dozen dependent instructions, and four chains keep the vector units busy.
constexpr std::size_t lanes = 4;

SORVANE_TARGET_SSSE3 void encrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16],
                                        std::uint8_t out[16])
{
    __m128i x[1] = {load(in)};
    encrypt(encryption_schedule(keys, rounds), x);
    store(out, x[0]);
}

SORVANE_TARGET_SSSE3 void decrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16],
                                        std::uint8_t out[16])
{
    __m128i x[1] = {load(in)};
    decrypt(decryption_schedule(keys, rounds), x);
    store(out, x[0]);
}

SORVANE_TARGET_SSSE3 void cbc_encrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16],
                                      const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    const Schedule s = encryption_schedule(keys, rounds);
    __m128i x[1] = {load(chain)};
    for (std::size_t b = 0; b < blocks; ++b) {
        x[0] = x[0] ^ load(in + 16 * b);
        encrypt(s, x);
        store(out + 16 * b, x[0]);
    }
    store(chain, x[0]);
}

// All inputs of a group are loaded before any output is stored, which keeps in-place
// operation correct.
SORVANE_TARGET_SSSE3 void cbc_decrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16],
                                      const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    const Schedule s = decryption_schedule(keys, rounds);
    __m128i previous = load(chain);
    std::size_t b = 0;
    for (; b + lanes <= blocks; b += lanes) {
        __m128i c[lanes], x[lanes];
        for (std::size_t l = 0; l < lanes; ++l)
            x[l] = c[l] = load(in + 16 * (b + l));
        decrypt(s, x);
        for (std::size_t l = 0; l < lanes; ++l)
            store(out + 16 * (b + l), x[l] ^ (l == 0 ? previous : c[l - 1]));
        previous = c[lanes - 1];
    }
    for (; b < blocks; ++b) {
        __m128i x[1] = {load(in + 16 * b)};
        const __m128i c = x[0];
        decrypt(s, x);
        store(out + 16 * b, x[0] ^ previous);
        previous = c;
    }
    store(chain, previous);
}

SORVANE_TARGET_SSSE3 void encrypt_blocks(const RoundKeys& keys, unsigned rounds, const std::uint8_t* in,
                                         std::uint8_t* out, std::size_t blocks)
{
    const Schedule s = encryption_schedule(keys, rounds);
    std::size_t b = 0;
    for (; b + lanes <= blocks; b += lanes) {
        __m128i x[lanes];
        for (std::size_t l = 0; l < lanes; ++l)
            x[l] = load(in + 16 * (b + l));
        encrypt(s, x);
        for (std::size_t l = 0; l < lanes; ++l)
            store(out + 16 * (b + l), x[l]);
    }
    for (; b < blocks; ++b) {
        __m128i x[1] = {load(in + 16 * b)};
        encrypt(s, x);
        store(out + 16 * b, x[0]);
    }
}

const Kernels kernels{encrypt_block, decrypt_block, cbc_encrypt, cbc_decrypt, encrypt_blocks};

} // namespace

const Kernels* const vperm_kernels = &kernels;

} // namespace sorvane::aes

#else

namespace sorvane::aes {
const Kernels* const vperm_kernels = nullptr;
}

#endif
