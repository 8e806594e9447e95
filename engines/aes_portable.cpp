// Table-driven AES for any CPU: four 32-bit column words per state, one table look-up
// per byte and round (FIPS-197 sections 5.1, 5.3 and 5.3.5).
#include "aes_kernels.h"
#include "aes_tables.h"
#include "secure_zero.h"

#include <cstring>

namespace sorvane::aes {
namespace {

std::uint32_t load_le(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void store_le(std::uint8_t* p, std::uint32_t w)
{
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
    p[2] = static_cast<std::uint8_t>(w >> 16);
    p[3] = static_cast<std::uint8_t>(w >> 24);
}

std::uint8_t byte_of(std::uint32_t w, int row) { return static_cast<std::uint8_t>(w >> (8 * row)); }

std::uint32_t sub_word(std::uint32_t w)
{
    return column(sbox[byte_of(w, 0)], sbox[byte_of(w, 1)], sbox[byte_of(w, 2)], sbox[byte_of(w, 3)]);
}

std::uint32_t inv_mix_column(std::uint32_t w)
{
    std::uint8_t a[4];
    for (int r = 0; r < 4; ++r)
        a[r] = byte_of(w, r);
    std::uint8_t out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = static_cast<std::uint8_t>(gf_mul(a[r], 14) ^ gf_mul(a[(r + 1) % 4], 11) ^
                                           gf_mul(a[(r + 2) % 4], 13) ^ gf_mul(a[(r + 3) % 4], 9));
    return column(out[0], out[1], out[2], out[3]);
}

void encrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    const auto& T = encryption_table;
    std::uint32_t s0 = load_le(in) ^ keys[0][0];
    std::uint32_t s1 = load_le(in + 4) ^ keys[0][1];
    std::uint32_t s2 = load_le(in + 8) ^ keys[0][2];
    std::uint32_t s3 = load_le(in + 12) ^ keys[0][3];
    for (unsigned r = 1; r < rounds; ++r) {
        const std::uint32_t t0 = T[0][s0 & 0xFF] ^ T[1][(s1 >> 8) & 0xFF] ^ T[2][(s2 >> 16) & 0xFF] ^ T[3][s3 >> 24] ^ keys[r][0];
        const std::uint32_t t1 = T[0][s1 & 0xFF] ^ T[1][(s2 >> 8) & 0xFF] ^ T[2][(s3 >> 16) & 0xFF] ^ T[3][s0 >> 24] ^ keys[r][1];
        const std::uint32_t t2 = T[0][s2 & 0xFF] ^ T[1][(s3 >> 8) & 0xFF] ^ T[2][(s0 >> 16) & 0xFF] ^ T[3][s1 >> 24] ^ keys[r][2];
        const std::uint32_t t3 = T[0][s3 & 0xFF] ^ T[1][(s0 >> 8) & 0xFF] ^ T[2][(s1 >> 16) & 0xFF] ^ T[3][s2 >> 24] ^ keys[r][3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    const auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t key) {
        return column(sbox[byte_of(a, 0)], sbox[byte_of(b, 1)], sbox[byte_of(c, 2)], sbox[byte_of(d, 3)]) ^ key;
    };
    const std::uint32_t o0 = last(s0, s1, s2, s3, keys[rounds][0]);
    const std::uint32_t o1 = last(s1, s2, s3, s0, keys[rounds][1]);
    const std::uint32_t o2 = last(s2, s3, s0, s1, keys[rounds][2]);
    const std::uint32_t o3 = last(s3, s0, s1, s2, keys[rounds][3]);
    store_le(out, o0); store_le(out + 4, o1); store_le(out + 8, o2); store_le(out + 12, o3);
}

void decrypt_block(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16])
{
    const auto& T = decryption_table;
    std::uint32_t s0 = load_le(in) ^ keys[rounds][0];
    std::uint32_t s1 = load_le(in + 4) ^ keys[rounds][1];
    std::uint32_t s2 = load_le(in + 8) ^ keys[rounds][2];
    std::uint32_t s3 = load_le(in + 12) ^ keys[rounds][3];
    for (unsigned r = rounds - 1; r >= 1; --r) {
        const std::uint32_t t0 = T[0][s0 & 0xFF] ^ T[1][(s3 >> 8) & 0xFF] ^ T[2][(s2 >> 16) & 0xFF] ^ T[3][s1 >> 24] ^ keys[r][0];
        const std::uint32_t t1 = T[0][s1 & 0xFF] ^ T[1][(s0 >> 8) & 0xFF] ^ T[2][(s3 >> 16) & 0xFF] ^ T[3][s2 >> 24] ^ keys[r][1];
        const std::uint32_t t2 = T[0][s2 & 0xFF] ^ T[1][(s1 >> 8) & 0xFF] ^ T[2][(s0 >> 16) & 0xFF] ^ T[3][s3 >> 24] ^ keys[r][2];
        const std::uint32_t t3 = T[0][s3 & 0xFF] ^ T[1][(s2 >> 8) & 0xFF] ^ T[2][(s1 >> 16) & 0xFF] ^ T[3][s0 >> 24] ^ keys[r][3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    const auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t key) {
        return column(inverse_sbox[byte_of(a, 0)], inverse_sbox[byte_of(b, 1)], inverse_sbox[byte_of(c, 2)],
                      inverse_sbox[byte_of(d, 3)]) ^ key;
    };
    const std::uint32_t o0 = last(s0, s3, s2, s1, keys[0][0]);
    const std::uint32_t o1 = last(s1, s0, s3, s2, keys[0][1]);
    const std::uint32_t o2 = last(s2, s1, s0, s3, keys[0][2]);
    const std::uint32_t o3 = last(s3, s2, s1, s0, keys[0][3]);
    store_le(out, o0); store_le(out + 4, o1); store_le(out + 8, o2); store_le(out + 12, o3);
}

void xor_block(std::uint8_t* target, const std::uint8_t* source)
{
    for (int i = 0; i < 16; ++i)
        target[i] ^= source[i];
}

void cbc_encrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        xor_block(chain, in);
        encrypt_block(keys, rounds, chain, chain);
        std::memcpy(out, chain, 16);
    }
}

void cbc_decrypt(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                 std::uint8_t* out, std::size_t blocks)
{
    std::uint8_t cipher_block[16];
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        std::memcpy(cipher_block, in, 16); // out may be in
        decrypt_block(keys, rounds, cipher_block, out);
        xor_block(out, chain);
        std::memcpy(chain, cipher_block, 16);
    }
    secure_zero(cipher_block, sizeof cipher_block);
}

void encrypt_blocks(const RoundKeys& keys, unsigned rounds, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b)
        encrypt_block(keys, rounds, in + 16 * b, out + 16 * b);
}

} // namespace

const Kernels portable_kernels{encrypt_block, decrypt_block, cbc_encrypt, cbc_decrypt, encrypt_blocks};

unsigned expand_key(const std::uint8_t* key, unsigned nk, RoundKeys& enc)
{
    const unsigned rounds = nk + 6;
    const unsigned total = 4 * (rounds + 1);
    std::uint32_t w[60];
    for (unsigned i = 0; i < nk; ++i)
        w[i] = load_le(key + 4 * i);
    std::uint8_t rcon = 1;
    for (unsigned i = nk; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            temp = sub_word((temp >> 8) | (temp << 24)) ^ rcon;
            rcon = xtime(rcon);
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
    std::memcpy(dec, enc, sizeof(RoundKeys));
    for (unsigned r = 1; r < rounds; ++r)
        for (int c = 0; c < 4; ++c)
            dec[r][c] = inv_mix_column(enc[r][c]);
}

} // namespace sorvane::aes
