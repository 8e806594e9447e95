// AES with the AES-NI instructions.
#include "aes_kernels.h"
#include "aes_key_steps.h"

#if defined(__x86_64__) || defined(__i386__)
#include "aes_ni_common.h"

namespace sorvane::aes {
namespace {

using ni::by_rounds;
using ni::encrypt;
using ni::load_block;
using ni::Schedule;
using ni::store_block;

// Decrypts one block with the equivalent inverse cipher. The keys must already come from
// derive_decryption_keys, whose middle round keys went through InvMixColumns, since AESDEC applies
// InvMixColumns before adding the round key.
template<unsigned Rounds>
SORVANE_TARGET_AESNI inline __m128i decrypt(const Schedule<Rounds>& s, __m128i block)
{
    __m128i x = _mm_xor_si128(block, s.key[Rounds]);
#pragma GCC unroll 14
    // For Rounds = 10 this runs AESDEC with keys 9 down to 1, nine rounds, then AESDECLAST with
    // key 0. With unsigned r the loop ends when r reaches 0.
    for (unsigned r = Rounds - 1; r >= 1; --r)
        x = _mm_aesdec_si128(x, s.key[r]);
    return _mm_aesdeclast_si128(x, s.key[0]);
}

// Encryption is a chain: each block waits for the one before, so the time per block
// is the latency along the chain. The next block's plaintext and key 0 are folded into
// the last round key, which leaves no XOR between the AES instructions of two blocks;
// the ciphertext is recovered off the chain by removing the same value again.
template<unsigned Rounds>
SORVANE_TARGET_AESNI void cbc_encrypt_n(const RoundKeys& keys, std::uint8_t chain[16], const std::uint8_t* in,
                                        std::uint8_t* out, std::size_t blocks)
{
    // Without this return, zero blocks would still read 16 bytes from `in` and overwrite `chain`
    // with that mixture at the end.
    if (blocks == 0)
        return;
    const Schedule<Rounds> s(keys);
    // Block 0's input to the first AESENC: the chain XOR the plaintext XOR round key 0.
    __m128i x = _mm_xor_si128(_mm_xor_si128(load_block(chain), load_block(in)), s.key[0]);
    __m128i c = x;
    for (std::size_t b = 0; b < blocks; ++b) {
#pragma GCC unroll 14
        for (unsigned r = 1; r < Rounds; ++r)
            x = _mm_aesenc_si128(x, s.key[r]);
        // Read before the store below, so in-place operation sees the plaintext.
        const __m128i next_plain = b + 1 < blocks ? load_block(in + 16 * (b + 1)) : _mm_setzero_si128();
        const __m128i next_whitening = _mm_xor_si128(next_plain, s.key[0]);
        // AESENCLAST adds its key last, so this yields C_b ^ P_{b+1} ^ key0, which is exactly the
        // next block's input to its first AESENC. The loop can then go straight on.
        x = _mm_aesenclast_si128(x, _mm_xor_si128(s.key[Rounds], next_whitening));
        // XORing the same value back gives C_b. On the last block next_plain is zero, so x ^ key0
        // ^ key0 = C_b as well.
        c = _mm_xor_si128(x, next_whitening);
        store_block(out + 16 * b, c);
    }
    // The last ciphertext becomes the IV for the following call.
    store_block(chain, c);
}

// CBC decryption has no chain dependency between blocks, so eight run interleaved to
// hide the latency of the AES instructions. All eight inputs are loaded before any
// output is stored, which keeps in-place operation correct.
template<unsigned Rounds>
SORVANE_TARGET_AESNI void cbc_decrypt_n(const RoundKeys& keys, std::uint8_t chain[16], const std::uint8_t* in,
                                        std::uint8_t* out, std::size_t blocks)
{
    constexpr std::size_t lanes = 8;
    const Schedule<Rounds> s(keys);
    __m128i previous = load_block(chain);
    std::size_t b = 0;
    // Whole groups of eight; any remainder (0 to 7 blocks) goes one at a time below.
    for (; b + lanes <= blocks; b += lanes) {
        __m128i c[lanes], x[lanes];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < lanes; ++i) {
            c[i] = load_block(in + 16 * (b + i));
            x[i] = _mm_xor_si128(c[i], s.key[Rounds]);
        }
#pragma GCC unroll 14
        for (unsigned r = Rounds - 1; r >= 1; --r)
#pragma GCC unroll 8
            for (std::size_t i = 0; i < lanes; ++i)
                x[i] = _mm_aesdec_si128(x[i], s.key[r]);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < lanes; ++i) {
            x[i] = _mm_aesdeclast_si128(x[i], s.key[0]);
            // P_i = D(C_i) ^ C_{i-1}. Lane 0 uses `previous`, the chain or the last ciphertext of
            // the prior group. The saved c[] copies stay valid even after in-place stores
            // overwrite `in`.
            x[i] = _mm_xor_si128(x[i], i == 0 ? previous : c[i - 1]);
            store_block(out + 16 * (b + i), x[i]);
        }
        // Carries the group's last ciphertext into the next group or the tail.
        previous = c[lanes - 1];
    }
    for (; b < blocks; ++b) {
        const __m128i c = load_block(in + 16 * b);
        // c is read before the store, so in-place operation still has the ciphertext for
        // `previous`.
        store_block(out + 16 * b, _mm_xor_si128(decrypt(s, c), previous));
        previous = c;
    }
    // With zero blocks this writes the chain back unchanged.
    store_block(chain, previous);
}

// Independent blocks, eight interleaved as in CBC decryption.
template<unsigned Rounds>
SORVANE_TARGET_AESNI void encrypt_blocks_n(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out,
                                           std::size_t blocks)
{
    constexpr std::size_t lanes = 8;
    const Schedule<Rounds> s(keys);
    std::size_t b = 0;
    for (; b + lanes <= blocks; b += lanes) {
        __m128i x[lanes];
#pragma GCC unroll 8
        // Key 0 is added at load. That is the input form that ni::encrypt and the loop below
        // expect.
        for (std::size_t i = 0; i < lanes; ++i)
            x[i] = _mm_xor_si128(load_block(in + 16 * (b + i)), s.key[0]);
#pragma GCC unroll 14
        for (unsigned r = 1; r < Rounds; ++r)
#pragma GCC unroll 8
            for (std::size_t i = 0; i < lanes; ++i)
                x[i] = _mm_aesenc_si128(x[i], s.key[r]);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < lanes; ++i)
            store_block(out + 16 * (b + i), _mm_aesenclast_si128(x[i], s.key[Rounds]));
    }
    for (; b < blocks; ++b)
        store_block(out + 16 * b, encrypt(s, _mm_xor_si128(load_block(in + 16 * b), s.key[0])));
}

template<unsigned Rounds>
SORVANE_TARGET_AESNI void encrypt_block_n(const RoundKeys& keys, const std::uint8_t in[16], std::uint8_t out[16])
{
    const Schedule<Rounds> s(keys);
    // ni::encrypt does not add round key 0 itself, so it is added here.
    const __m128i x = _mm_xor_si128(load_block(in), s.key[0]);
    store_block(out, encrypt(s, x));
}

template<unsigned Rounds>
SORVANE_TARGET_AESNI void decrypt_block_n(const RoundKeys& keys, const std::uint8_t in[16], std::uint8_t out[16])
{
    const Schedule<Rounds> s(keys);
    store_block(out, decrypt(s, load_block(in)));
}

// These wrappers give each operation a static run that by_rounds can instantiate for 10, 12 and 14
// rounds. The keys travel by pointer because by_rounds takes its arguments by value.
template<unsigned R>
struct EncryptBlock {
    static void run(const RoundKeys* k, const std::uint8_t* i, std::uint8_t* o) { encrypt_block_n<R>(*k, i, o); }
};
template<unsigned R>
struct DecryptBlock {
    static void run(const RoundKeys* k, const std::uint8_t* i, std::uint8_t* o) { decrypt_block_n<R>(*k, i, o); }
};
template<unsigned R>
struct CbcEncrypt {
    static void run(const RoundKeys* k, std::uint8_t* c, const std::uint8_t* i, std::uint8_t* o, std::size_t n)
    {
        cbc_encrypt_n<R>(*k, c, i, o, n);
    }
};
template<unsigned R>
struct CbcDecrypt {
    static void run(const RoundKeys* k, std::uint8_t* c, const std::uint8_t* i, std::uint8_t* o, std::size_t n)
    {
        cbc_decrypt_n<R>(*k, c, i, o, n);
    }
};
template<unsigned R>
struct EncryptBlocks {
    static void run(const RoundKeys* k, const std::uint8_t* i, std::uint8_t* o, std::size_t n)
    {
        encrypt_blocks_n<R>(*k, i, o, n);
    }
};

// The lambdas capture nothing, so they convert to the Kernels function pointers. A round count of
// 10 or 12 picks that instance; any other value runs 14 rounds.
const Kernels kernels{
    [](const RoundKeys& k, unsigned r, const std::uint8_t in[16], std::uint8_t out[16]) {
        by_rounds<EncryptBlock>(r, &k, in, out);
    },
    [](const RoundKeys& k, unsigned r, const std::uint8_t in[16], std::uint8_t out[16]) {
        by_rounds<DecryptBlock>(r, &k, in, out);
    },
    [](const RoundKeys& k, unsigned r, std::uint8_t chain[16], const std::uint8_t* in, std::uint8_t* out,
       std::size_t n) { by_rounds<CbcEncrypt>(r, &k, chain, in, out, n); },
    [](const RoundKeys& k, unsigned r, std::uint8_t chain[16], const std::uint8_t* in, std::uint8_t* out,
       std::size_t n) { by_rounds<CbcDecrypt>(r, &k, chain, in, out, n); },
    [](const RoundKeys& k, unsigned r, const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
        by_rounds<EncryptBlocks>(r, &k, in, out, n);
    },
};

// AESKEYGENASSIST's lowest word is SubWord of its input's second word.
SORVANE_TARGET_AESNI std::uint32_t sub_word(std::uint32_t word)
{
    const __m128i x = _mm_set_epi32(0, 0, static_cast<int>(word), 0);
    // The immediate enters only the odd result words, so 0 serves here; _mm_cvtsi128_si32 returns
    // word 0.
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_aeskeygenassist_si128(x, 0)));
}

SORVANE_TARGET_AESNI void inverse_mix_columns(std::uint32_t round_key[4])
{
    // By the RoundKeys layout, a row's four words are the round key's 16 bytes in memory order.
    // One AESIMC therefore applies InvMixColumns to all four columns in place.
    auto* bytes = reinterpret_cast<std::uint8_t*>(round_key);
    store_block(bytes, _mm_aesimc_si128(load_block(bytes)));
}

const KeySteps key_steps{sub_word, inverse_mix_columns};

} // namespace

// active_key_steps uses these only when the active kernels are these AES-NI kernels.
const Kernels* const aesni_kernels = &kernels;
const KeySteps* const aesni_key_steps = &key_steps;

} // namespace sorvane::aes

#else

namespace sorvane::aes {
// Null here makes active_key_steps fall back to portable_key_steps on targets other than x86.
const Kernels* const aesni_kernels = nullptr;
const KeySteps* const aesni_key_steps = nullptr;
} // namespace sorvane::aes

#endif
