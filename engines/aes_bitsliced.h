#pragma once
// Bitsliced AES: the states of several blocks spread over eight bit planes, so that
// each round is the same sequence of logic operations whatever the key and the data
// (Rebeiro, Selvakumar and Devi, "Bitslice implementation of AES", CANS 2006; Käsper
// and Schwabe, "Faster and timing-attack resistant AES-GCM", CHES 2009). SubBytes is
// a Boolean circuit, ShiftRows and MixColumns are masked shifts of the planes; no
// branch and no memory address depends on a secret.
#include "aes_bit_planes.h"
#include "aes_kernels.h"
#include "aes_sbox_circuit.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace sorvane::aes::bitsliced {

inline std::uint32_t load_le32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline void store_le32(std::uint8_t* p, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i, w >>= 8)
        p[i] = static_cast<std::uint8_t>(w);
}

// out = a ^ b over `size` bytes, a multiple of 8, eight at a time.
inline void xor_bytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
}

template<typename Form>
class Cipher {
public:
    using Word = typename Form::Word;
    using Planes = Word[8];

    // The round keys go to bit planes once per call, each copied into every block.
    Cipher(const RoundKeys& keys, unsigned rounds) : rounds_(rounds)
    {
        for (unsigned r = 0; r <= rounds; ++r)
            to_planes(keys_[r], [&](unsigned, unsigned column) { return keys[r][column]; });
    }
    ~Cipher() { secure_zero(keys_, sizeof keys_); }
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    // Loads `count` (at most Form::blocks) blocks; the other lanes hold zeros.
    static void load(Planes& q, const std::uint8_t* in, std::size_t count)
    {
        to_planes(q, [&](unsigned block, unsigned column) {
            return block < count ? load_le32(in + 16 * block + 4 * column) : 0;
        });
    }

    static void store(Planes& q, std::uint8_t* out, std::size_t count)
    {
        transpose(q);
        for (unsigned block = 0; block < count; ++block)
            for (unsigned column = 0; column < 4; ++column)
                store_le32(
                    out + 16 * block + 4 * column,
                    static_cast<std::uint32_t>(q[Form::word_of(block, column)] >> 32 * Form::half_of(block, column)));
    }

    // FIPS-197 section 5.1.
    void encrypt(Planes& q) const
    {
        add_round_key(q, 0);
        for (unsigned r = 1; r < rounds_; ++r) {
            sub_bytes_circuit(q);
            permute_all<Layout<Form>::shift_rows>(q);
            mix_columns(q);
            add_round_key(q, r);
        }
        sub_bytes_circuit(q);
        permute_all<Layout<Form>::shift_rows>(q);
        add_round_key(q, rounds_);
    }

    // The equivalent inverse cipher of FIPS-197 section 5.3.5, whose middle round keys
    // already went through InvMixColumns.
    void decrypt(Planes& q) const
    {
        add_round_key(q, rounds_);
        for (unsigned r = rounds_ - 1; r >= 1; --r) {
            inverse_sub_bytes_circuit(q);
            permute_all<Layout<Form>::inverse_shift_rows>(q);
            inverse_mix_columns(q);
            add_round_key(q, r);
        }
        inverse_sub_bytes_circuit(q);
        permute_all<Layout<Form>::inverse_shift_rows>(q);
        add_round_key(q, 0);
    }

private:
    template<typename ColumnWord>
    static void to_planes(Planes& q, ColumnWord column_word)
    {
        std::fill(q, q + 8, Word{0});
        for (unsigned block = 0; block < Form::blocks; ++block)
            for (unsigned column = 0; column < 4; ++column)
                q[Form::word_of(block, column)] |= Word{column_word(block, column)}
                                                   << 32 * Form::half_of(block, column);
        transpose(q);
    }

    void add_round_key(Planes& q, unsigned round) const
    {
        for (int i = 0; i < 8; ++i)
            q[i] ^= keys_[round][i];
    }

    template<const auto& P>
    static void permute_all(Planes& q)
    {
        for (int i = 0; i < 8; ++i)
            q[i] = permute<P>(q[i]);
    }

    // Multiplication by x in GF(2^8) of every byte: a shift across the planes, with the
    // top bit folded back by the polynomial x^8 = x^4 + x^3 + x + 1.
    static void times_x(Planes& a)
    {
        const Word top = a[7];
        a[7] = a[6];
        a[6] = a[5];
        a[5] = a[4];
        a[4] = a[3] ^ top;
        a[3] = a[2] ^ top;
        a[2] = a[1];
        a[1] = a[0] ^ top;
        a[0] = top;
    }

    // Row r of a column becomes 2*s[r] ^ 3*s[r+1] ^ s[r+2] ^ s[r+3]
    //                         = 2*(s[r] ^ s[r+1]) ^ s[r+1] ^ (s[r+2] ^ s[r+3]).
    static void mix_columns(Planes& q)
    {
        Planes next, pair;
        for (int i = 0; i < 8; ++i) {
            next[i] = permute<Layout<Form>::next_row>(q[i]);
            pair[i] = q[i] ^ next[i];
        }
        Planes doubled;
        std::copy(pair, pair + 8, doubled);
        times_x(doubled);
        for (int i = 0; i < 8; ++i)
            q[i] = doubled[i] ^ next[i] ^ permute<Layout<Form>::row_after_next>(pair[i]);
    }

    // InvMixColumns is MixColumns after adding 4*(s[r] ^ s[r+2]) to every row r, since
    // {0e,0b,0d,09} = {02,03,01,01} * {05,00,04,00} in the column polynomial ring.
    static void inverse_mix_columns(Planes& q)
    {
        Planes opposite;
        for (int i = 0; i < 8; ++i)
            opposite[i] = q[i] ^ permute<Layout<Form>::row_after_next>(q[i]);
        times_x(opposite);
        times_x(opposite);
        for (int i = 0; i < 8; ++i)
            q[i] ^= opposite[i];
        mix_columns(q);
    }

    Word keys_[15][8];
    unsigned rounds_;
};

template<typename Form>
void encrypt_blocks(const RoundKeys& keys, unsigned rounds, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks)
{
    const Cipher<Form> cipher(keys, rounds);
    for (std::size_t done = 0; done < blocks; done += Form::blocks) {
        const std::size_t count = std::min<std::size_t>(Form::blocks, blocks - done);
        typename Cipher<Form>::Planes q;
        cipher.load(q, in + 16 * done, count);
        cipher.encrypt(q);
        cipher.store(q, out + 16 * done, count);
    }
}

template<typename Form>
void encrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    encrypt_blocks<Form>(keys, rounds, in, out, 1);
}

template<typename Form>
void decrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    const Cipher<Form> cipher(keys, rounds);
    typename Cipher<Form>::Planes q;
    cipher.load(q, in, 1);
    cipher.decrypt(q);
    cipher.store(q, out, 1);
}

// A chain: one block at a time, in the first lane.
template<typename Form>
void cbc_encrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks)
{
    const Cipher<Form> cipher(keys, rounds);
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        xor_bytes(chain, chain, in, 16);
        typename Cipher<Form>::Planes q;
        cipher.load(q, chain, 1);
        cipher.encrypt(q);
        cipher.store(q, chain, 1);
        std::memcpy(out, chain, 16);
    }
}

// Blocks decrypt independently, Form::blocks at a time. Each batch's ciphertext is
// kept aside first, since `out` may be `in`.
template<typename Form>
void cbc_decrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks)
{
    const Cipher<Form> cipher(keys, rounds);
    std::uint8_t ciphertext[16 * Form::blocks], decrypted[16 * Form::blocks];
    for (std::size_t done = 0; done < blocks; done += Form::blocks) {
        const std::size_t count = std::min<std::size_t>(Form::blocks, blocks - done);
        std::memcpy(ciphertext, in + 16 * done, 16 * count);
        typename Cipher<Form>::Planes q;
        cipher.load(q, ciphertext, count);
        cipher.decrypt(q);
        cipher.store(q, decrypted, count);
        xor_bytes(out + 16 * done, decrypted, chain, 16);
        xor_bytes(out + 16 * done + 16, decrypted + 16, ciphertext, 16 * (count - 1));
        std::memcpy(chain, ciphertext + 16 * (count - 1), 16);
    }
    secure_zero(decrypted, sizeof decrypted);
}

template<typename Form>
inline constexpr Kernels kernels{encrypt_block<Form>, decrypt_block<Form>, cbc_encrypt<Form>, cbc_decrypt<Form>,
                                 encrypt_blocks<Form>};

} // namespace sorvane::aes::bitsliced
