// The kernel entries that the engine tests do not reach on every path: counter mode's
// many-block entry, and group remainders of the kernels that run several blocks at
// once. Each kernel set is held to the portable kernels, which the vectors pin down.
#include "aes_kernels.h"
#include "crypto_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

namespace aes = sorvane::aes;
using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 29 + (i >> 5));
    return data;
}

struct KernelSet {
    const char* name;
    const aes::Kernels* kernels;
};

std::vector<KernelSet> accelerated_kernels()
{
    std::vector<KernelSet> sets;
    if (sorvane::aes_vector_available())
        sets.push_back({"vector", aes::vperm_kernels});
    if (sorvane::aes_hardware_available())
        sets.push_back({"hardware", aes::aesni_kernels});
    return sets;
}

struct Keys {
    aes::RoundKeys enc{}, dec{};
    unsigned rounds;
    explicit Keys(unsigned nk)
    {
        const Bytes key = pattern(4 * nk, static_cast<std::uint8_t>(nk));
        rounds = aes::expand_key(key.data(), nk, enc);
        aes::derive_decryption_keys(enc, rounds, dec);
    }
};

// Every count from none to past two groups of eight, so each remainder of a group of
// two, four or eight blocks meets each key length (10, 12 and 14 rounds).
TEST(AesKernels, ManyBlockEntriesAgreeWithPortableForEveryCountAndInPlace)
{
    const auto sets = accelerated_kernels();
    if (sets.empty())
        GTEST_SKIP() << "no vector or hardware AES on this processor";
    const aes::Kernels& reference = aes::portable_kernels;
    for (unsigned nk : {4u, 6u, 8u}) {
        const Keys keys(nk);
        for (std::size_t blocks = 0; blocks <= 19; ++blocks) {
            const Bytes in = pattern(16 * blocks, static_cast<std::uint8_t>(blocks));
            const std::array<std::uint8_t, 16> iv{0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78,
                                                  0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
            Bytes expected_blocks(in.size()), expected_cbc(in.size()), expected_plain(in.size());
            auto expected_enc_chain = iv, expected_dec_chain = iv;
            reference.encrypt_blocks(keys.enc, keys.rounds, in.data(), expected_blocks.data(), blocks);
            reference.cbc_encrypt(keys.enc, keys.rounds, expected_enc_chain.data(), in.data(), expected_cbc.data(), blocks);
            reference.cbc_decrypt(keys.dec, keys.rounds, expected_dec_chain.data(), in.data(), expected_plain.data(), blocks);
            for (const auto& [name, kernels] : sets) {
                const auto where = ::testing::Message() << name << ", " << 32 * nk << "-bit key, " << blocks << " blocks";
                Bytes out(in.size()), in_place = in;
                kernels->encrypt_blocks(keys.enc, keys.rounds, in.data(), out.data(), blocks);
                kernels->encrypt_blocks(keys.enc, keys.rounds, in_place.data(), in_place.data(), blocks);
                EXPECT_EQ(out, expected_blocks) << where;
                EXPECT_EQ(in_place, expected_blocks) << where << ", in place";

                auto chain = iv;
                in_place = in;
                kernels->cbc_encrypt(keys.enc, keys.rounds, chain.data(), in_place.data(), in_place.data(), blocks);
                EXPECT_EQ(in_place, expected_cbc) << where << ", CBC encryption in place";
                EXPECT_EQ(chain, expected_enc_chain) << where << ", CBC encryption chain";

                chain = iv;
                in_place = in;
                kernels->cbc_decrypt(keys.dec, keys.rounds, chain.data(), in_place.data(), in_place.data(), blocks);
                EXPECT_EQ(in_place, expected_plain) << where << ", CBC decryption in place";
                EXPECT_EQ(chain, expected_dec_chain) << where << ", CBC decryption chain";
            }
        }
    }
}

} // namespace
