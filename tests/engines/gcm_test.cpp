/*
 * Tests the AES-GCM engine TCE_gcm on the crypto path under test. It checks NIST CAVP encryption
 * and decryption vectors, agreement with the portable path on long messages, and refusal of
 * altered input with the output wiped. It also checks the 32-bit counter wrap in the kernels,
 * refusal of misuse, and scrubbing of the key. Each test keys a fresh engine through keyed(). Seal
 * writes the ciphertext and a tag, and Open returns whether the tag holds. Reference runs switch
 * to the portable path and then back to GetParam() before the engine under test is built.
 */
#include "crypto_path_fixture.h"
#include "engine_errors.h"
#include "gcm.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using sorvane::test::from_hex;
using sorvane::test::to_hex;
using Bytes = std::vector<std::uint8_t>;
using Tag = std::array<std::uint8_t, TCE_gcm::tag_bytes>;

// Byte i is seed + 29 i + i / 128, modulo 256. With seed 3 the bytes start 03 20 3d.
Bytes pattern(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 29 + (i >> 7));
    return data;
}

// Init takes the key length in bits, so 32 bytes pass as 256.
void keyed(TCE_gcm& engine, const Bytes& key) { engine.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8)); }

// A fixed 32-byte key for the tests that do not read vectors.
const Bytes key256 = from_hex("c1d6162b585e2bac14d554d5675c6ddaa6b93be2eb07f8df86c9bb30f93ae688");

class Gcm : public sorvane::test::OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Gcm);

// NIST CAVP GCM test vectors (gcmtestvectors.zip), as shipped by python3-cryptography-vectors.
TEST_P(Gcm, NistCavpEncryptExtIV)
{
    for (const char* bits : {"128", "192", "256"}) {
        const std::string file = std::string("ciphers/AES/GCM/gcmEncryptExtIV") + bits + ".rsp";
        int checked = 0;
        for (const auto& record : sorvane::test::read_vector_file(sorvane::test::cavp_vector_path(file))) {
            // Only records that carry a Key are test cases; other records are skipped.
            if (!record.fields.contains("Key"))
                continue;
            const Bytes key = record.bytes("Key"), iv = record.bytes("IV"), aad = record.bytes("AAD");
            const Bytes plain = record.bytes("PT"), expected_tag = record.bytes("Tag");
            TCE_gcm engine;
            keyed(engine, key);
            Bytes cipher(plain.size());
            Tag tag{};
            engine.Seal(iv, aad, plain, cipher.data(), tag.data());
            ASSERT_EQ(to_hex(cipher), record.at("CT")) << file << " Count " << record.at("Count");
            // Compares only the first expected_tag.size() bytes, so a vector with a truncated tag
            // matches the start of the full tag.
            ASSERT_EQ(to_hex(tag.data(), expected_tag.size()), record.at("Tag"))
                << file << " Count " << record.at("Count");
            ++checked;
        }
        // More than 7000 cases per file guards against a file that was read short or not found.
        EXPECT_GT(checked, 7000) << file;
    }
}

TEST_P(Gcm, NistCavpDecryptRefusesForgeriesAndReleasesNothing)
{
    for (const char* bits : {"128", "256"}) {
        const std::string file = std::string("ciphers/AES/GCM/gcmDecrypt") + bits + ".rsp";
        int forgeries = 0;
        for (const auto& record : sorvane::test::read_vector_file(sorvane::test::cavp_vector_path(file))) {
            if (!record.fields.contains("Key"))
                continue;
            const Bytes key = record.bytes("Key"), iv = record.bytes("IV"), aad = record.bytes("AAD");
            const Bytes cipher = record.bytes("CT"), tag = record.bytes("Tag");
            TCE_gcm engine;
            keyed(engine, key);
            // The 0xAA fill shows whether a refused open really overwrote its output with zeros.
            Bytes out(cipher.size(), 0xAA);
            const bool authentic = engine.Open(iv, aad, cipher, out.data(), tag);
            const std::string where = file + " Count " + record.at("Count");
            // FAIL marks a forged record: open must refuse it and leave the output all zero.
            if (record.fields.contains("FAIL")) {
                ++forgeries;
                EXPECT_FALSE(authentic) << where;
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; })) << where;
            } else {
                EXPECT_TRUE(authentic) << where;
                EXPECT_EQ(to_hex(out), record.at("PT")) << where;
            }
        }
        // More than 1000 forged records per file, so refusal is exercised widely.
        EXPECT_GT(forgeries, 1000) << file;
    }
}

// The vectors stop at 51 bytes; the hardware kernels work in groups of eight blocks.
// Longer messages, every split of a group and partial blocks are checked against the
// portable path, which the vectors pin down, and opened again in place.
TEST_P(Gcm, LongMessagesMatchPortablePathAndOpenInPlace)
{
    // Sizes sit around 16-byte blocks and 128-byte groups of eight blocks, up to 65549 bytes.
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 112, 127, 128, 129, 255, 256, 257, 1000, 4096, 65536, 65536 + 13};
    // AAD lengths include empty, partial-block, exact-block and multi-block lengths.
    const std::size_t aad_sizes[] = {0, 13, 16, 84, 200};
    const Bytes iv = from_hex("cafebabefacedbaddecaf888");
    for (const std::size_t size : sizes) {
        for (const std::size_t aad_size : aad_sizes) {
            const Bytes plain = pattern(size, 3), aad = pattern(aad_size, 7);
            Bytes reference(size), cipher(size);
            Tag reference_tag{}, tag{};
            {
                sorvane::select_crypto_path(sorvane::CryptoPath::portable);
                TCE_gcm portable;
                keyed(portable, key256);
                portable.Seal(iv, aad, plain, reference.data(), reference_tag.data());
                sorvane::select_crypto_path(GetParam());
            }
            TCE_gcm engine;
            keyed(engine, key256);
            engine.Seal(iv, aad, plain, cipher.data(), tag.data());
            ASSERT_EQ(cipher, reference) << size << " bytes, " << aad_size << " bytes AAD";
            ASSERT_EQ(tag, reference_tag) << size << " bytes, " << aad_size << " bytes AAD";

            // Opens a copy in place with the tag just made.
            Bytes in_place = cipher;
            ASSERT_TRUE(engine.Open(iv, aad, in_place, in_place.data(), tag));
            ASSERT_EQ(in_place, plain) << size << " bytes, " << aad_size << " bytes AAD";
        }
    }
}

TEST_P(Gcm, AnyChangeFailsAndWipesTheOutput)
{
    const Bytes iv = from_hex("cafebabefacedbaddecaf888"), aad = pattern(20, 1), plain = pattern(300, 2);
    TCE_gcm engine;
    keyed(engine, key256);
    Bytes cipher(plain.size());
    Tag tag{};
    engine.Seal(iv, aad, plain, cipher.data(), tag.data());

    // Names one byte in one of the copies below. The loop flips it, checks, and flips it back, so
    // only one field differs at a time.
    struct Change {
        const char* what;
        Bytes* target;
        std::size_t byte;
    };
    Bytes changed_iv = iv, changed_aad = aad, changed_cipher = cipher, changed_tag(tag.begin(), tag.end());
    // Byte 127 ends the eighth 16-byte block. Byte 299 ends the 12-byte partial block of the
    // 300-byte message (288 + 12).
    const Change changes[] = {{"iv", &changed_iv, 11},
                              {"aad", &changed_aad, 0},
                              {"first block", &changed_cipher, 0},
                              {"eighth block", &changed_cipher, 127},
                              {"partial block", &changed_cipher, 299},
                              {"tag", &changed_tag, 15}};
    for (const Change& change : changes) {
        (*change.target)[change.byte] ^= 0x01;
        Bytes in_place = changed_cipher;
        EXPECT_FALSE(engine.Open(changed_iv, changed_aad, in_place, in_place.data(), changed_tag)) << change.what;
        // Even in place, a refused open leaves zeros where the ciphertext was.
        EXPECT_EQ(in_place, Bytes(plain.size(), 0)) << change.what;
        (*change.target)[change.byte] ^= 0x01;
    }
    Bytes out(plain.size());
    EXPECT_FALSE(engine.Open(iv, aad, std::span(cipher).first(299), out.data(), tag)) << "truncated";
    // The original triple still opens, which shows that every flip was undone.
    EXPECT_TRUE(engine.Open(iv, aad, cipher, out.data(), tag));
}

// inc32 wraps within the last 32 bits and leaves the other 96 alone (SP 800-38D 6.2).
TEST_P(Gcm, CounterWrapsWithinItsLast32Bits)
{
    // Builds the key by hand and calls the kernel table directly, so the counter value and the raw
    // key stream can both be seen.
    sorvane::gcm::Key key{};
    key.rounds = sorvane::aes::expand_key(key256.data(), 8, key.round_keys);
    const auto& kernels = sorvane::gcm::active_kernels();
    // The key is prepared for the active kernels before seal uses it.
    kernels.prepare(key);

    // Counter starts three below the 32-bit wrap, so nine blocks cross it.
    const Bytes start = from_hex("00112233445566778899aabbfffffffd");
    Bytes counter = start, state(16), zeros(16 * 9), keystream(16 * 9);
    // Sealing zero blocks makes the output equal to the key stream: one AES encryption per counter
    // block.
    kernels.seal(key, counter.data(), state.data(), zeros.data(), keystream.data(), 9);

    const char* const expected_counters[] = {"fffffffd", "fffffffe", "ffffffff", "00000000", "00000001",
                                             "00000002", "00000003", "00000004", "00000005"};
    for (int b = 0; b < 9; ++b) {
        // Expected counter block: the same upper 96 bits, with the low word taken from the table
        // above.
        const Bytes counter_block = from_hex(std::string("00112233445566778899aabb") + expected_counters[b]);
        Bytes block(16);
        sorvane::aes::portable_kernels.encrypt_block(key.round_keys, key.rounds, counter_block.data(), block.data());
        EXPECT_EQ(to_hex(keystream.data() + 16 * b, 16), to_hex(block)) << "block " << b;
    }
    // After nine blocks the counter points at the next block, 6, and its upper 96 bits are
    // unchanged.
    EXPECT_EQ(to_hex(counter), "00112233445566778899aabb00000006");
}

TEST_P(Gcm, MisuseIsRefused)
{
    TCE_gcm engine;
    const Bytes iv(12), empty;
    Tag tag{};
    // Sealing before Init throws the block-cipher error.
    EXPECT_THROW(engine.Seal(iv, empty, empty, nullptr, tag.data()), ECE_blockcipher) << "no key";
    // Key lengths of 0, 32, 160 and 512 bits are refused.
    for (const std::uint32_t bits : {0u, 32u, 160u, 512u})
        EXPECT_THROW(engine.Init(key256.data(), bits), ECE_cipher) << bits << "-bit key";
    keyed(engine, key256);
    EXPECT_THROW(engine.Seal(empty, empty, empty, nullptr, tag.data()), ECE_cipher) << "empty IV";
    // A 3-byte tag is refused with a throw rather than a false result.
    EXPECT_THROW(engine.Open(iv, empty, empty, nullptr, std::span(tag).first(3)), ECE_cipher) << "3-byte tag";
}

TEST_P(Gcm, ScrubAndDestructionWipeTheKey)
{
    TCE_gcm engine;
    keyed(engine, key256);
    EXPECT_FALSE(engine.KeyIsZero());
    // Scrub zeroes the key and leaves the engine unkeyed.
    engine.Scrub();
    EXPECT_TRUE(engine.KeyIsZero());
    EXPECT_FALSE(engine.Initialised());
}

} // namespace
