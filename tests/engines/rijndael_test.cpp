/*
 * Tests the Rijndael engine TCE_rijndael on the crypto path under test, against FIPS 197 and NIST
 * CBC vectors. It also checks key sizes in bits, which the engine rounds down to whole bytes and
 * zero-fills to 128, 192 or 256 bits. In its CBC mode, a tail shorter than a block is XORed with
 * the encryption of the chain value. The engine keeps that chain value between calls. Init sets it
 * from the given IV, or from the encrypted zero block when none is given. EncryptCBC and
 * DecryptCBC carry it forward, and ResetChain returns it to its starting value. Keyed operations
 * before Init or after Scrub throw.
 */
#include "crypto_path_fixture.h"
#include "engine_errors.h"
#include "rijndael.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using sorvane::test::from_hex;
using sorvane::test::to_hex;
using Block = std::array<std::uint8_t, 16>;
using Bytes = std::vector<std::uint8_t>;

// Byte i is seed + 37 i + i / 16, modulo 256.
Bytes pattern(std::size_t size, std::uint8_t seed = 1)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 37 + (i >> 4));
    return data;
}

// Encrypts one block into a new Block and leaves the input untouched.
Block ecb(TCE_rijndael& engine, const Block& in)
{
    Block out{};
    engine.EncryptECB(in.data(), out.data());
    return out;
}

// The engine's current chain value.
Block chaining_value(const TCE_rijndael& engine)
{
    Block chain{};
    engine.GetIV(chain.data());
    return chain;
}

const Bytes key32 = from_hex("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

class Rijndael : public sorvane::test::OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Rijndael);

TEST_P(Rijndael, Fips197AppendixC)
{
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::project_vector_path("fips197_appendix_c.txt"))) {
        const Bytes key = record.bytes("KEY");
        TCE_rijndael engine;
        // nullptr means no IV.
        engine.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
        // The expected round count comes from the vector file.
        EXPECT_EQ(engine.Rounds(), std::stoul(record.at("ROUNDS")));
        Bytes block = record.bytes("PLAINTEXT");
        // Encrypts and then decrypts in place on the same buffer.
        engine.EncryptECB(block.data(), block.data());
        EXPECT_EQ(to_hex(block), record.at("CIPHERTEXT")) << key.size() * 8 << "-bit key";
        engine.DecryptECB(block.data(), block.data());
        EXPECT_EQ(to_hex(block), record.at("PLAINTEXT")) << key.size() * 8 << "-bit key";
    }
}

TEST_P(Rijndael, NistCavpCbcMultiblock128)
{
    const auto records =
        sorvane::test::read_vector_file(sorvane::test::cavp_vector_path("ciphers/AES/CBC/CBCMMT128.rsp"));
    int checked = 0;
    for (const auto& record : records) {
        if (!record.fields.contains("KEY"))
            continue;
        const Bytes key = record.bytes("KEY"), iv = record.bytes("IV");
        const Bytes plain = record.bytes("PLAINTEXT"), cipher = record.bytes("CIPHERTEXT");
        TCE_rijndael engine;
        // Every record in this file uses a 128-bit key.
        engine.Init(key.data(), 128, iv.data());
        Bytes out(plain.size());
        // The file's ENCRYPT section holds encryption cases; every other section is treated as
        // decryption.
        if (record.section == "ENCRYPT") {
            engine.EncryptCBC(plain.data(), out.data(), static_cast<std::uint32_t>(plain.size()));
            EXPECT_EQ(out, cipher) << "encrypt COUNT " << record.at("COUNT");
        } else {
            engine.DecryptCBC(cipher.data(), out.data(), static_cast<std::uint32_t>(cipher.size()));
            EXPECT_EQ(out, plain) << "decrypt COUNT " << record.at("COUNT");
        }
        ++checked;
    }
    // 20 keyed records are expected across both sections.
    EXPECT_EQ(checked, 20);
}

TEST_P(Rijndael, KeySizeCountsWholeBytesAndZeroFills)
{
    struct Case {
        std::uint32_t size_bits;
        std::size_t bytes_used;
        std::uint32_t reference_bits; // the standard key length the zero-filled key has
        std::uint32_t rounds;
    };
    // Bits round down to whole bytes and the key is zero-filled to the next standard length. For
    // example, 36 bits take 4 bytes and fill to 128 bits with 10 rounds; 136 bits take 17 bytes
    // and fill to 192 bits with 12 rounds; 200 bits take 25 bytes and fill to 256 bits with 14
    // rounds.
    const Case cases[] = {
        {32, 4, 128, 10},   {36, 4, 128, 10},   {4, 0, 128, 10},    {128, 16, 128, 10},
        {136, 17, 192, 12}, {192, 24, 192, 12}, {200, 25, 256, 14}, {256, 32, 256, 14},
    };
    const Block plain{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    for (const Case& c : cases) {
        TCE_rijndael engine, reference;
        engine.Init(key32.data(), c.size_bits, nullptr);
        // Builds the zero-filled reference key by hand from the first bytes_used bytes of key32.
        Bytes filled(c.reference_bits / 8, 0);
        std::copy_n(key32.begin(), c.bytes_used, filled.begin());
        reference.Init(filled.data(), c.reference_bits, nullptr);
        EXPECT_EQ(engine.Rounds(), c.rounds) << "size " << c.size_bits;
        EXPECT_EQ(ecb(engine, plain), ecb(reference, plain)) << "size " << c.size_bits;
    }
    // Size 4 takes no byte at all: the all-zero AES-128 key.
    TCE_rijndael zero_key, from_garbage;
    const Bytes zeros(16, 0);
    zero_key.Init(zeros.data(), 128, nullptr);
    from_garbage.Init(key32.data(), 4, nullptr);
    EXPECT_EQ(ecb(from_garbage, plain), ecb(zero_key, plain));
}

TEST_P(Rijndael, InvalidKeySizeRaisesAndLeavesNoKey)
{
    // Sizes of 0, 2, 30, 260 and 0x80000000 bits are refused.
    for (std::uint32_t size : {0u, 2u, 30u, 260u, 0x80000000u}) {
        TCE_rijndael engine;
        // Keyed first, so the checks below show that a failed Init also drops the earlier key.
        engine.Init(key32.data(), 128, nullptr);
        try {
            engine.Init(key32.data(), size, nullptr);
            ADD_FAILURE() << "size " << size << " accepted";
        } catch (const ECE_blockcipher&) {
            ADD_FAILURE() << "size " << size << " raised the wrong class";
        } catch (const ECE_cipher& error) {
            EXPECT_STREQ(error.what(), "Invalid key size");
        }
        EXPECT_FALSE(engine.Initialised()) << "size " << size;
        EXPECT_TRUE(engine.RoundKeysAreZero()) << "size " << size;
    }
}

TEST_P(Rijndael, WithoutInitialVectorTheVectorIsTheEncryptedZeroBlock)
{
    TCE_rijndael engine;
    engine.Init(key32.data(), 32, nullptr);
    EXPECT_EQ(chaining_value(engine), ecb(engine, Block{}));
}

TEST_P(Rijndael, CbcTailIsAStreamCipherOnTheEncryptedChain)
{
    TCE_rijndael engine;
    engine.Init(key32.data(), 32, nullptr);
    const Bytes plain = pattern(37);
    const Block iv = chaining_value(engine);

    // Build the expected output by hand from single-block encryptions.
    Block c1{}, c2{};
    // First block: plaintext XOR chain value, then encrypted.
    for (int i = 0; i < 16; ++i)
        c1[i] = plain[i] ^ iv[i];
    c1 = ecb(engine, c1);
    for (int i = 0; i < 16; ++i)
        c2[i] = plain[16 + i] ^ c1[i];
    c2 = ecb(engine, c2);
    // The 5-byte tail takes its key stream from the encryption of c2, the last full ciphertext
    // block.
    const Block keystream = ecb(engine, c2);
    Bytes expected(c1.begin(), c1.end());
    expected.insert(expected.end(), c2.begin(), c2.end());
    for (int i = 0; i < 5; ++i)
        expected.push_back(plain[32 + i] ^ keystream[i]);

    Bytes cipher(37);
    engine.EncryptCBC(plain.data(), cipher.data(), 37);
    EXPECT_EQ(cipher, expected);
    // After the tail, the chain holds that key-stream block.
    EXPECT_EQ(chaining_value(engine), keystream);

    // Decryption starts from the same chain value that encryption started from.
    engine.ResetChain();
    Bytes back(37);
    engine.DecryptCBC(cipher.data(), back.data(), 37);
    EXPECT_EQ(back, plain);
    // Decryption leaves the chain in the same state that encryption did.
    EXPECT_EQ(chaining_value(engine), keystream);
}

TEST_P(Rijndael, ShortInputsAfterInitMeetTheSameKeystream)
{
    TCE_rijndael engine;
    engine.Init(key32.data(), 32, nullptr);
    // With no IV the chain starts as E(0), so a short input right after ResetChain is XORed with
    // E(E(0)).
    const Block keystream = ecb(engine, chaining_value(engine));
    for (std::size_t size : {1u, 5u, 15u}) {
        const Bytes plain = pattern(size, static_cast<std::uint8_t>(size));
        Bytes cipher(size);
        engine.ResetChain();
        engine.EncryptCBC(plain.data(), cipher.data(), static_cast<std::uint32_t>(size));
        for (std::size_t i = 0; i < size; ++i)
            EXPECT_EQ(cipher[i], plain[i] ^ keystream[i]) << "size " << size << " byte " << i;
    }
}

TEST_P(Rijndael, ChainCarriesAcrossCalls)
{
    const Bytes plain = pattern(8192 + 21);
    TCE_rijndael engine;
    engine.Init(key32.data(), 32, nullptr);
    Bytes whole(plain.size());
    engine.EncryptCBC(plain.data(), whole.data(), static_cast<std::uint32_t>(plain.size()));

    // Every piece but the last is a multiple of 16; the last carries the tail.
    const std::vector<std::vector<std::size_t>> splits = {
        {4096, 4096, 21}, {16, 8176, 21}, {0, 8192, 0, 21}, {128, 128, 7936, 21}, {8192 + 21},
    };
    for (const auto& split : splits) {
        for (bool decrypting : {false, true}) {
            // Each run restarts from the initial chain, so the pieces must reproduce the output of
            // one whole call.
            engine.ResetChain();
            const Bytes& source = decrypting ? whole : plain;
            Bytes out(source.size());
            std::size_t offset = 0;
            for (std::size_t piece : split) {
                if (decrypting)
                    engine.DecryptCBC(source.data() + offset, out.data() + offset, static_cast<std::uint32_t>(piece));
                else
                    engine.EncryptCBC(source.data() + offset, out.data() + offset, static_cast<std::uint32_t>(piece));
                offset += piece;
            }
            EXPECT_EQ(out, decrypting ? plain : whole)
                << (decrypting ? "decrypt" : "encrypt") << " split first " << split[0];
        }
    }
}

TEST_P(Rijndael, InPlaceEqualsSeparateBuffers)
{
    // Sizes cover one block, tails, eight blocks, nine blocks plus a tail, and a long message.
    for (std::size_t size : {16u, 37u, 16u * 8, 16u * 9 + 3, 4096u + 5}) {
        const Bytes plain = pattern(size);
        TCE_rijndael engine;
        engine.Init(key32.data(), 32, nullptr);
        Bytes separate(size), in_place = plain;
        engine.EncryptCBC(plain.data(), separate.data(), static_cast<std::uint32_t>(size));
        engine.ResetChain();
        engine.EncryptCBC(in_place.data(), in_place.data(), static_cast<std::uint32_t>(size));
        EXPECT_EQ(in_place, separate) << "encrypt " << size;

        Bytes decrypted(size);
        engine.ResetChain();
        engine.DecryptCBC(separate.data(), decrypted.data(), static_cast<std::uint32_t>(size));
        engine.ResetChain();
        engine.DecryptCBC(in_place.data(), in_place.data(), static_cast<std::uint32_t>(size));
        EXPECT_EQ(decrypted, plain) << "decrypt " << size;
        EXPECT_EQ(in_place, plain) << "decrypt in place " << size;

        Block ecb_separate{};
        // ECB into a separate block, then in place, then decrypted in place back to the first
        // plaintext block.
        engine.EncryptECB(plain.data(), ecb_separate.data());
        Block ecb_in_place{};
        std::copy_n(plain.begin(), 16, ecb_in_place.begin());
        engine.EncryptECB(ecb_in_place.data(), ecb_in_place.data());
        EXPECT_EQ(ecb_in_place, ecb_separate);
        engine.DecryptECB(ecb_in_place.data(), ecb_in_place.data());
        EXPECT_TRUE(std::equal(ecb_in_place.begin(), ecb_in_place.end(), plain.begin()));
    }
}

TEST_P(Rijndael, AgreesWithThePortablePathForEveryKeyLength)
{
    // 345 bytes: 21 full blocks and a 9-byte tail.
    const Bytes plain = pattern(16 * 21 + 9);
    for (std::uint32_t bits : {32u, 128u, 192u, 256u}) {
        std::vector<Bytes> results;
        for (auto path : {sorvane::CryptoPath::portable, GetParam()}) {
            sorvane::select_crypto_path(path);
            TCE_rijndael engine;
            engine.Init(key32.data(), bits, nullptr);
            Bytes out(plain.size());
            engine.EncryptCBC(plain.data(), out.data(), static_cast<std::uint32_t>(out.size()));
            engine.ResetChain();
            // Decrypts only the 21 full blocks in place, so each result holds 336 plaintext bytes
            // followed by the 9 still-encrypted tail bytes.
            engine.DecryptCBC(out.data(), out.data(), 16 * 21);
            results.push_back(out);
        }
        // The portable and tested paths must match for each key length.
        EXPECT_EQ(results[0], results[1]) << bits << " bits";
    }
}

TEST(RijndaelLifecycle, KeyedOperationsRaiseBeforeInitAndAfterScrub)
{
    const auto expect_unkeyed = [](TCE_rijndael& engine, const char* when) {
        std::uint8_t buffer[32];
        // A known fill, so the check at the end can see whether a refused operation wrote
        // anything.
        std::fill(std::begin(buffer), std::end(buffer), 0x3C);
        const std::vector<std::function<void()>> operations = {
            [&] { engine.ResetChain(); },
            [&] { engine.EncryptECB(buffer, buffer); },
            [&] { engine.DecryptECB(buffer, buffer); },
            [&] { engine.EncryptCBC(buffer, buffer, 0); },
            [&] { engine.DecryptCBC(buffer, buffer, 0); },
            [&] { engine.EncryptCBC(buffer, buffer, 32); },
            [&] { engine.DecryptCBC(buffer, buffer, 17); },
            [&] { engine.GetIV(buffer); },
        };
        for (std::size_t i = 0; i < operations.size(); ++i) {
            try {
                operations[i]();
                ADD_FAILURE() << "operation " << i << " ran " << when;
            } catch (const ECE_blockcipher& error) {
                EXPECT_STREQ(error.what(), "Cipher not initialized") << "operation " << i << " " << when;
            }
        }
        // No refused operation wrote to the buffer, even the ones given length 0.
        EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](auto b) { return b == 0x3C; })) << when;
    };
    TCE_rijndael engine;
    expect_unkeyed(engine, "before Init");
    engine.Init(key32.data(), 32, nullptr);
    engine.Scrub();
    EXPECT_TRUE(engine.RoundKeysAreZero());
    expect_unkeyed(engine, "after Scrub");
    // Scrub does not retire the engine; it takes a key again.
    engine.Init(key32.data(), 32, nullptr); // keyable again
    EXPECT_EQ(engine.Rounds(), 10u);
}

TEST(RijndaelLifecycle, IdentificationAndSelfCheck)
{
    TCE_rijndael engine;
    engine.SetMaxKeySize(1); // accepted, ignored
    EXPECT_EQ(engine.Id(), 9);
    EXPECT_EQ(engine.Algorithm(), "Rijndael");
    EXPECT_EQ(engine.MaxKeySize(), 256);
    EXPECT_EQ(engine.BlockSize(), 128);
    EXPECT_EQ(engine.CipherMode, TCE_ciphermode::cmCBC);
    // SelfCheck is static and runs without a keyed instance.
    EXPECT_TRUE(TCE_rijndael::SelfCheck());
}

} // namespace
