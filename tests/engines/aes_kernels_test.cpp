// The AES kernel sets themselves, below the engines: both bitsliced forms (whatever the
// word size of this build) and the kernels of every other path this machine has.
#include "aes_bitsliced_forms.h"
#include "aes_kernels.h"
#include "aes_key_steps.h"
#include "aes_sbox_circuit.h"
#include "crypto_path.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using sorvane::aes::Kernels;
using sorvane::aes::RoundKeys;

// Checks both bitsliced S-box circuits against the standard tables. The vector file must hold
// exactly one record with two 256-byte tables.
TEST(AesSboxCircuit, MatchesTheStandardTablesForEveryByte)
{
    const auto records = sorvane::test::read_vector_file(sorvane::test::project_vector_path("fips197_sbox.txt"));
    ASSERT_EQ(records.size(), 1u);
    const Bytes sbox = records[0].bytes("SBOX"), inverse = records[0].bytes("INVERSE_SBOX");
    ASSERT_EQ(sbox.size(), 256u);
    ASSERT_EQ(inverse.size(), 256u);
    // 64 bytes per pass, byte t of a pass in bit t of each plane.
    for (unsigned first = 0; first < 256; first += 64) {
        std::uint64_t forward[8] = {}, backward[8] = {};
        for (unsigned t = 0; t < 64; ++t)
            for (int i = 0; i < 8; ++i) {
                // Plane i holds bit i of every byte in the pass; for first = 64 and t = 3 the
                // input byte is 67 = 0b01000011, so bit 3 is set in planes 0, 1 and 6.
                forward[i] |= std::uint64_t{((first + t) >> i) & 1} << t;
                // Copying after each OR leaves backward equal to forward once the loops end, so
                // both circuits start from the same 64 inputs.
                backward[i] = forward[i];
            }
        sorvane::aes::sub_bytes_circuit(forward);
        sorvane::aes::inverse_sub_bytes_circuit(backward);
        for (unsigned t = 0; t < 64; ++t) {
            unsigned s = 0, s_inverse = 0;
            for (int i = 0; i < 8; ++i) {
                // Reading bit t back out of every plane rebuilds output byte t, undoing the
                // packing above.
                s |= ((forward[i] >> t) & 1) << i;
                s_inverse |= ((backward[i] >> t) & 1) << i;
            }
            EXPECT_EQ(s, sbox[first + t]) << "S(" << first + t << ")";
            EXPECT_EQ(s_inverse, inverse[first + t]) << "S^-1(" << first + t << ")";
        }
    }
}

// SubWord of the key schedule, on each path that has its own, for every byte in every
// position of the word.
TEST(AesKeySchedule, SubWordMatchesTheStandardTableInEveryByte)
{
    const Bytes sbox =
        sorvane::test::read_vector_file(sorvane::test::project_vector_path("fips197_sbox.txt")).at(0).bytes("SBOX");
    // The portable steps are always checked; the aesni steps are added only when
    // aes_hardware_available reports support.
    std::vector<std::pair<const char*, const sorvane::aes::KeySteps*>> sets{
        {"portable", &sorvane::aes::portable_key_steps}};
    if (sorvane::aes_hardware_available())
        sets.emplace_back("aesni", sorvane::aes::aesni_key_steps);
    for (const auto& [name, steps] : sets)
        for (unsigned x = 0; x < 256; ++x)
            for (unsigned position = 0; position < 4; ++position) {
                std::uint32_t expected = 0;
                for (unsigned p = 0; p < 4; ++p)
                    expected |= std::uint32_t{sbox[p == position ? x : 0]} << 8 * p;
                EXPECT_EQ(steps->sub_word(x << 8 * position), expected) << name << " byte " << x << " at " << position;
            }
}

struct NamedKernels {
    std::string name;
    const Kernels* kernels;
};

// Both bitsliced sets are always tested; the vector and aesni sets join only when the machine
// reports them. The number of suite instances therefore differs between machines.
std::vector<NamedKernels> kernel_sets()
{
    std::vector<NamedKernels> sets{{"bitsliced64", &sorvane::aes::bitsliced64_kernels},
                                   {"bitsliced32", &sorvane::aes::bitsliced32_kernels}};
    if (sorvane::aes_vector_available())
        sets.push_back({"vector", sorvane::aes::vperm_kernels});
    if (sorvane::aes_hardware_available())
        sets.push_back({"aesni", sorvane::aes::aesni_kernels});
    return sets;
}

struct Schedule {
    RoundKeys encryption{}, decryption{};
    unsigned rounds = 0;

    // key.size() / 4 is the key length in 32-bit words (4, 6 or 8). expand_key returns the round
    // count, which derive_decryption_keys needs, so it must run first.
    explicit Schedule(const Bytes& key)
    {
        rounds = sorvane::aes::expand_key(key.data(), static_cast<unsigned>(key.size() / 4), encryption);
        sorvane::aes::derive_decryption_keys(encryption, rounds, decryption);
    }
};

class AesKernels : public testing::TestWithParam<NamedKernels> {
protected:
    const Kernels& k() const { return *GetParam().kernels; }
};
// Each set's name becomes the instance suffix, so names must be distinct and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Sets, AesKernels, testing::ValuesIn(kernel_sets()),
                         [](const testing::TestParamInfo<NamedKernels>& info) { return info.param.name; });

// FIPS-197 Appendix C, and NIST CAVP's AESAVS known answers (ECB and CBC, every key
// length): each record is checked in both directions, whichever section it is in.
TEST_P(AesKernels, StandardKnownAnswers)
{
    // Collects nineteen files: five ECB files and one CBC file for each of the three key sizes,
    // then the Appendix C file.
    std::vector<std::string> files;
    for (const char* bits : {"128", "192", "256"}) {
        for (const char* kind : {"GFSbox", "KeySbox", "VarKey", "VarTxt", "MMT"})
            files.push_back(sorvane::test::cavp_vector_path(std::string("ciphers/AES/ECB/ECB") + kind + bits + ".rsp"));
        files.push_back(sorvane::test::cavp_vector_path(std::string("ciphers/AES/CBC/CBCMMT") + bits + ".rsp"));
    }
    files.push_back(sorvane::test::project_vector_path("fips197_appendix_c.txt"));
    for (const std::string& file : files) {
        int checked = 0;
        for (const auto& record : sorvane::test::read_vector_file(file)) {
            // Records without a KEY field are skipped and do not count toward checked.
            if (!record.fields.contains("KEY"))
                continue;
            const Schedule schedule(record.bytes("KEY"));
            const Bytes plain = record.bytes("PLAINTEXT"), cipher = record.bytes("CIPHERTEXT");
            const std::size_t blocks = plain.size() / 16;
            const std::string where =
                file + " " + record.section + " COUNT " + (record.fields.contains("COUNT") ? record.at("COUNT") : "-");
            Bytes out(plain.size());
            // An IV field alone selects CBC; any record without one is run as ECB, whatever its
            // section.
            if (record.fields.contains("IV")) {
                Bytes chain = record.bytes("IV");
                k().cbc_encrypt(schedule.encryption, schedule.rounds, chain.data(), plain.data(), out.data(), blocks);
                EXPECT_EQ(out, cipher) << where;
                // cbc_encrypt advanced chain to the last ciphertext block, so the IV is reloaded
                // before decrypting.
                chain = record.bytes("IV");
                k().cbc_decrypt(schedule.decryption, schedule.rounds, chain.data(), cipher.data(), out.data(), blocks);
                EXPECT_EQ(out, plain) << where;
                // After cbc_decrypt the chain must hold the last ciphertext block, letting a later
                // call continue the same stream.
                EXPECT_TRUE(std::equal(chain.begin(), chain.end(), cipher.end() - 16)) << where;
            } else {
                k().encrypt_blocks(schedule.encryption, schedule.rounds, plain.data(), out.data(), blocks);
                EXPECT_EQ(out, cipher) << where;
                // ECB decryption goes one block at a time through decrypt_block, so the
                // single-block decryptor is checked too.
                for (std::size_t b = 0; b < blocks; ++b)
                    k().decrypt_block(schedule.decryption, schedule.rounds, &cipher[16 * b], &out[16 * b]);
                EXPECT_EQ(out, plain) << where;
            }
            ++checked;
        }
        // A file that yields no keyed records fails, rather than passing with nothing checked.
        EXPECT_GT(checked, 0) << file;
    }
}

// Every count from 1 to 19 meets partial and whole batches (up to two groups of eight)
// of the many-block kernels; each result must equal the block-at-a-time one, in place
// or not.
TEST_P(AesKernels, BatchesAgreeWithSingleBlocks)
{
    for (std::size_t key_bytes : {16u, 24u, 32u}) {
        Bytes key(key_bytes);
        for (std::size_t i = 0; i < key_bytes; ++i)
            key[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 11));
        const Schedule schedule(key);
        for (std::size_t blocks = 1; blocks <= 19; ++blocks) {
            Bytes input(16 * blocks);
            for (std::size_t i = 0; i < input.size(); ++i)
                input[i] = static_cast<std::uint8_t>(i * 29 + blocks);
            const std::uint8_t iv[16] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87,
                                         0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
            Bytes encrypted(input.size()), cbc_plain(input.size());
            for (std::size_t b = 0; b < blocks; ++b) {
                k().encrypt_block(schedule.encryption, schedule.rounds, &input[16 * b], &encrypted[16 * b]);
                // Builds the CBC reference by treating input as ciphertext: each block is
                // decrypted alone, then XORed with the previous input block, or with the IV for
                // block 0.
                k().decrypt_block(schedule.decryption, schedule.rounds, &input[16 * b], &cbc_plain[16 * b]);
                for (int i = 0; i < 16; ++i)
                    cbc_plain[16 * b + i] ^= b == 0 ? iv[i] : input[16 * (b - 1) + i];
            }
            const std::string where = std::to_string(key_bytes * 8) + "-bit key, " + std::to_string(blocks) + " blocks";

            Bytes out(input.size()), in_place = input;
            k().encrypt_blocks(schedule.encryption, schedule.rounds, input.data(), out.data(), blocks);
            // The same pointer is passed as source and destination, so the batch kernel must cope
            // with overlap.
            k().encrypt_blocks(schedule.encryption, schedule.rounds, in_place.data(), in_place.data(), blocks);
            EXPECT_EQ(out, encrypted) << where;
            EXPECT_EQ(in_place, encrypted) << "in place, " << where;

            for (bool same_buffer : {false, true}) {
                std::uint8_t chain[16];
                std::memcpy(chain, iv, 16);
                Bytes result = same_buffer ? input : Bytes(input.size());
                // In the same-buffer pass, result starts as a copy of input and is both source and
                // destination. The check passes only if the kernel keeps each ciphertext block it
                // needs for chaining before overwriting it.
                const std::uint8_t* source = same_buffer ? result.data() : input.data();
                k().cbc_decrypt(schedule.decryption, schedule.rounds, chain, source, result.data(), blocks);
                EXPECT_EQ(result, cbc_plain) << (same_buffer ? "CBC in place, " : "CBC, ") << where;
                // Compared with input, not source, because in place the buffer now holds plaintext
                // while chain must still end as the last ciphertext block.
                EXPECT_TRUE(std::equal(chain, chain + 16, input.end() - 16)) << where;
            }
        }
    }
}

} // namespace
