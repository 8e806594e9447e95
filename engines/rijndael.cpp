/*
 * Keys an AES engine on top of the 128-bit block cipher base. ExpandKey turns a key of any bit
 * length into encryption round keys and matching decryption round keys. The ECB and CBC entry
 * points hand those keys and rounds_ to the kernel set that active_kernels returns. Scrub wipes
 * both schedules and the round count, and the destructor runs it only while the base reports the
 * engine initialised.
 */
#include "rijndael.h"

#include "secure_zero.h"

#include <algorithm>
#include <cstring>

TCE_rijndael::~TCE_rijndael()
{
    if (initialised_)
        Scrub();
}

void TCE_rijndael::Scrub()
{
    rounds_ = 0;
    // The key schedules are wiped before the base Scrub runs.
    sorvane::secure_zero(encryption_keys_, sizeof encryption_keys_);
    sorvane::secure_zero(decryption_keys_, sizeof decryption_keys_);
    TCE_blockcipher128::Scrub();
}

void TCE_rijndael::ExpandKey(const void* key, std::uint32_t size_in_bits)
{
    // Bits past the last whole byte are dropped: a size of 130 bits gives 16 bytes.
    const std::size_t key_bytes = size_in_bits / 8;
    std::uint8_t work_key[32] = {};
    // The work copy starts zeroed, so a short key is followed by zero bytes and a key longer than
    // 32 bytes is cut to its first 32.
    std::memcpy(work_key, key, std::min<std::size_t>(key_bytes, sizeof work_key));
    // The byte count picks the variant: 16 or fewer give nk 4, 20 give 6, and 25 give 8 (AES-256,
    // zero-filled from byte 25).
    const unsigned nk = key_bytes <= 16 ? 4 : key_bytes <= 24 ? 6 : 8;
    rounds_ = sorvane::aes::expand_key(work_key, nk, encryption_keys_);
    // The decryption schedule is derived from the finished encryption schedule, so it has to be
    // built second.
    sorvane::aes::derive_decryption_keys(encryption_keys_, rounds_, decryption_keys_);
    sorvane::secure_zero(work_key, sizeof work_key);
}

void TCE_rijndael::EncryptECB(const void* in, void* out)
{
    RequireKey();
    sorvane::aes::active_kernels().encrypt_block(encryption_keys_, rounds_, static_cast<const std::uint8_t*>(in),
                                                 static_cast<std::uint8_t*>(out));
}

void TCE_rijndael::DecryptECB(const void* in, void* out)
{
    RequireKey();
    sorvane::aes::active_kernels().decrypt_block(decryption_keys_, rounds_, static_cast<const std::uint8_t*>(in),
                                                 static_cast<std::uint8_t*>(out));
}

void TCE_rijndael::EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    sorvane::aes::active_kernels().cbc_encrypt(encryption_keys_, rounds_, chaining_value_, in, out, blocks);
}

void TCE_rijndael::DecryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    sorvane::aes::active_kernels().cbc_decrypt(decryption_keys_, rounds_, chaining_value_, in, out, blocks);
}

bool TCE_rijndael::RoundKeysAreZero() const
{
    const auto zero = [](const sorvane::aes::RoundKeys& keys) {
        // Reads 15 rows of 8 words as one flat run starting at the first word.
        return std::all_of(&keys[0][0], &keys[0][0] + 15 * 8, [](std::uint32_t w) { return w == 0; });
    };
    return rounds_ == 0 && zero(encryption_keys_) && zero(decryption_keys_);
}

bool TCE_rijndael::SelfCheck()
{
    // FIPS-197 Appendix C.1 to C.3: key 00 01 02 ..., plaintext 00 11 22 ... ff.
    struct KnownAnswer {
        std::uint32_t key_bits;
        std::uint8_t cipher[16];
    };
    static const KnownAnswer answers[] = {
        {128, {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a}},
        {192, {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0, 0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91}},
        {256, {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf, 0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89}},
    };
    std::uint8_t key[32], plain[16];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 16; ++i)
        plain[i] = static_cast<std::uint8_t>(i * 0x11);

    TCE_rijndael engine;
    for (const auto& answer : answers) {
        std::uint8_t block[16];
        // Each pass rekeys the same engine from the same 32-byte key with a different bit count.
        engine.Init(key, answer.key_bits, nullptr);
        engine.EncryptECB(plain, block);
        if (std::memcmp(block, answer.cipher, 16) != 0)
            return false;
        // Decrypts in place, because the same buffer is passed as input and output.
        engine.DecryptECB(block, block);
        if (std::memcmp(block, plain, 16) != 0)
            return false;
    }
    return true;
}
