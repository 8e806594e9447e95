// AES key schedule (FIPS-197 sections 5.2 and 5.3.5), shared by every path. Only the
// steps that touch key bytes differ: AES-NI instructions on the hardware path,
// constant-time arithmetic elsewhere.
#include "aes_key_steps.h"
#include "aes_kernels.h"
#include "aes_sbox_circuit.h"
#include "secure_zero.h"

#include <cstring>

namespace sorvane::aes {
namespace {

constexpr std::uint32_t low_bit_of_each_byte = 0x01010101;

// The S-box circuit with one lane per byte of the word: plane i keeps bit i of byte
// k at bit 8k.
std::uint32_t sub_word_circuit(std::uint32_t word)
{
    std::uint32_t planes[8];
    for (int i = 0; i < 8; ++i)
        planes[i] = (word >> i) & low_bit_of_each_byte;
    sub_bytes_circuit(planes);
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i)
        result |= (planes[i] & low_bit_of_each_byte) << i;
    return result;
}

// xtime of each byte, the reduction by 0x1B taken by mask rather than by branch.
std::uint32_t times_x(std::uint32_t word)
{
    const std::uint32_t carry = (word >> 7) & low_bit_of_each_byte;
    return ((word & 0x7F7F7F7Fu) << 1) ^ (carry << 4) ^ (carry << 3) ^ (carry << 1) ^ carry;
}

std::uint32_t rotate_rows(std::uint32_t column, int rows) { return column >> (8 * rows) | column << (32 - 8 * rows); }

// As in the bitsliced cipher: add 4*(s[r] ^ s[r+2]) to each row, then MixColumns.
std::uint32_t inverse_mix_column(std::uint32_t column)
{
    column ^= times_x(times_x(column ^ rotate_rows(column, 2)));
    const std::uint32_t next = rotate_rows(column, 1);
    return times_x(column ^ next) ^ next ^ rotate_rows(column, 2) ^ rotate_rows(column, 3);
}

void inverse_mix_columns_arithmetic(std::uint32_t round_key[4])
{
    for (int c = 0; c < 4; ++c)
        round_key[c] = inverse_mix_column(round_key[c]);
}

std::uint32_t load_le(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

const KeySteps& active_key_steps()
{
    return aesni_key_steps && &active_kernels() == aesni_kernels ? *aesni_key_steps : portable_key_steps;
}

} // namespace

const KeySteps portable_key_steps{sub_word_circuit, inverse_mix_columns_arithmetic};

unsigned expand_key(const std::uint8_t* key, unsigned nk, RoundKeys& enc)
{
    const auto sub_word = active_key_steps().sub_word;
    const unsigned rounds = nk + 6;
    const unsigned total = 4 * (rounds + 1);
    std::uint32_t w[60];
    for (unsigned i = 0; i < nk; ++i)
        w[i] = load_le(key + 4 * i);
    std::uint32_t rcon = 1;
    for (unsigned i = nk; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            temp = sub_word(temp >> 8 | temp << 24) ^ rcon;
            rcon = times_x(rcon);
        } else if (nk > 6 && i % nk == 4) {
            temp = sub_word(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
    for (unsigned i = 0; i < total; ++i)
        enc[i / 4][i % 4] = w[i];
    secure_zero(w, sizeof w);
    return rounds;
}

void derive_decryption_keys(const RoundKeys& enc, unsigned rounds, RoundKeys& dec)
{
    const auto inverse_mix_columns = active_key_steps().inverse_mix_columns;
    std::memcpy(dec, enc, sizeof(RoundKeys));
    for (unsigned r = 1; r < rounds; ++r)
        inverse_mix_columns(dec[r]);
}

} // namespace sorvane::aes
