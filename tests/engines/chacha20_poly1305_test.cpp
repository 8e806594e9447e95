/*
 * Checks the ChaCha20 stream cipher, the Poly1305 MAC and their ChaCha20-Poly1305 AEAD against
 * vector files, and checks the path under test against the portable one. The ChaCha20 and AEAD
 * suites are parameterised by crypto path through the OnEachCryptoPath fixture, and GetParam()
 * yields the path under test. A test that needs a reference switches to the portable path with
 * select_crypto_path and then back to GetParam(), so the calls that follow run on the path under
 * test again. The Poly1305 suite is a typed suite instead and runs once for each arithmetic core
 * that the platform compiles. Small helpers turn vector records into keys and build counting byte
 * patterns.
 */
#include "chacha20.h"
#include "chacha20_poly1305.h"
#include "crypto_path_fixture.h"
#include "engine_errors.h"
#include "poly1305.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace {

using sorvane::test::read_vector_file;
using sorvane::test::to_hex;
using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, 32>;

// Copies a vector field into a fixed 32-byte key. A wrong length counts as a test failure but the
// test goes on: only as many bytes as both hold are copied, so a short field leaves the tail zero
// and a long one is cut.
Key key_of(const Bytes& bytes)
{
    Key key{};
    EXPECT_EQ(bytes.size(), key.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
    return key;
}

// Reads the whole RFC 8439 vector file on each call and keeps the records of one section. Records
// are moved out because the vector being iterated is a temporary.
std::vector<sorvane::test::VectorRecord> rfc8439(const std::string& section)
{
    std::vector<sorvane::test::VectorRecord> records;
    for (auto& record : read_vector_file(sorvane::test::project_vector_path("rfc8439_chacha20_poly1305.txt")))
        if (record.section == section)
            records.push_back(std::move(record));
    return records;
}

// Counting bytes that wrap as uint8_t; pattern(3, 254) gives fe ff 00.
Bytes pattern(std::size_t size, std::uint8_t start = 0)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

class ChaCha20 : public sorvane::test::OnEachCryptoPath {};
// Registers the parameterised suite; GetParam() in its tests is the crypto path under test.
SORVANE_ON_EACH_CRYPTO_PATH(ChaCha20);

TEST_P(ChaCha20, Rfc8439KeyStreamAndEncryption)
{
    // BLOCK records hold a raw key stream and ENCRYPT records hold a plaintext and ciphertext
    // pair; the same in-place call checks both.
    for (const auto& section : {"BLOCK", "ENCRYPT"}) {
        const auto records = rfc8439(section);
        EXPECT_FALSE(records.empty());
        for (const auto& record : records) {
            const bool block = std::string(section) == "BLOCK";
            const Bytes expected = record.bytes(block ? "KEYSTREAM" : "CIPHERTEXT");
            // XOR with zero bytes yields the key stream itself, so a BLOCK record needs no
            // plaintext.
            Bytes data = block ? Bytes(expected.size()) : record.bytes("PLAINTEXT");
            // std::stoul reads the counter as decimal text; the cast narrows it to the cipher's
            // 32-bit block counter.
            const auto counter = static_cast<std::uint32_t>(std::stoul(record.at("COUNTER")));
            // In place, as the AEAD and the file formats use it.
            sorvane::chacha20::xor_stream(key_of(record.bytes("KEY")), record.bytes("NONCE"), counter, data,
                                          data.data());
            // The first eight hex digits of the key tell which record failed.
            EXPECT_EQ(to_hex(data), to_hex(expected)) << section << " " << record.at("KEY").substr(0, 8);
        }
    }
}

// Each kernel cuts the stream differently (8, 4 and 1 blocks, then a partial block),
// so every length up to 17 blocks must match the portable path byte for byte, also
// when the 32-bit counter runs up to its very last block.
TEST_P(ChaCha20, EveryLengthAndTheCounterTopMatchThePortablePath)
{
    const Key key = key_of(pattern(32, 1));
    const Bytes nonce = pattern(12, 40);
    // The second start is 0xffffffee. The 1089-byte message needs 18 blocks, counters 0xffffffee
    // through 0xffffffff, so the last block uses the top counter value without wrapping.
    for (const std::uint32_t counter : {0u, 0xffffffffu - 17}) {
        const Bytes plain = pattern(17 * 64 + 1, 7);
        // Sizes run from 0 to 1089 bytes, so empty input and each partial tail are covered.
        for (std::size_t size = 0; size <= plain.size(); ++size) {
            const std::span<const std::uint8_t> in(plain.data(), size);
            Bytes ours(size), portable(size);
            sorvane::chacha20::xor_stream(key, nonce, counter, in, ours.data());
            // Reference run on the portable path; the next line restores the path under test
            // before the following size.
            sorvane::select_crypto_path(sorvane::CryptoPath::portable);
            sorvane::chacha20::xor_stream(key, nonce, counter, in, portable.data());
            sorvane::select_crypto_path(GetParam());
            ASSERT_EQ(to_hex(ours), to_hex(portable)) << "size " << size << ", counter " << counter;
        }
    }
}

TEST_P(ChaCha20, RefusesABadNonceAndACounterThatWouldWrap)
{
    const Key key{};
    Bytes data(129);
    // Nonces of 8 and 16 bytes are refused; the calls below use 12 bytes and test only the
    // counter.
    EXPECT_THROW(sorvane::chacha20::xor_stream(key, Bytes(8), 0, data, data.data()), ECE_cipher);
    EXPECT_THROW(sorvane::chacha20::xor_stream(key, Bytes(16), 0, data, data.data()), ECE_cipher);
    // 129 bytes need three blocks: the counter may start at 2^32 - 3, not one later.
    EXPECT_NO_THROW(sorvane::chacha20::xor_stream(key, Bytes(12), 0xfffffffd, data, data.data()));
    // From 0xfffffffe, three blocks would need 0xfffffffe, 0xffffffff and then a wrapped 0, so the
    // call throws.
    EXPECT_THROW(sorvane::chacha20::xor_stream(key, Bytes(12), 0xfffffffe, data, data.data()), ECE_cipher);
    // Empty input uses no block, so even the top counter value is accepted.
    EXPECT_NO_THROW(sorvane::chacha20::xor_stream(key, Bytes(12), 0xffffffff, {}, data.data()));
}

// Both arithmetic forms run every vector on every machine, the data fed whole and
// in uneven pieces to exercise the buffering of partial blocks.
template<class Core>
class Poly1305Core : public testing::Test {
};
#if defined(__SIZEOF_INT128__)
using PolyCores = testing::Types<sorvane::poly1305::Radix44, sorvane::poly1305::Radix26>;
#else
using PolyCores = testing::Types<sorvane::poly1305::Radix26>;
#endif
// TypeParam in each test below is one Poly1305 core from PolyCores.
TYPED_TEST_SUITE(Poly1305Core, PolyCores);

TYPED_TEST(Poly1305Core, Rfc8439)
{
    const auto records = rfc8439("POLY1305");
    // The RFC section is expected to hold 12 Poly1305 records; a different count means the vector
    // file changed.
    EXPECT_EQ(records.size(), 12u);
    for (const auto& record : records) {
        const Bytes message = record.bytes("MESSAGE");
        // One byte more than the message feeds it in a single update. Pieces of 1, 7 and 33 bytes
        // cut across the 16-byte blocks in different places.
        for (const std::size_t piece : {message.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{33}}) {
            // A fresh Mac for each piece size keeps the runs independent.
            sorvane::poly1305::Mac<TypeParam> mac(key_of(record.bytes("KEY")));
            // An empty message makes no update call, so finish alone must give its tag.
            for (std::size_t done = 0; done < message.size(); done += piece)
                mac.update(std::span(message).subspan(done, std::min(piece, message.size() - done)));
            Bytes tag(16);
            mac.finish(tag.data());
            EXPECT_EQ(to_hex(tag), record.at("TAG")) << record.at("KEY").substr(0, 8) << ", pieces of " << piece;
        }
    }
}

// Gathers the AEAD cases of both vector files into one shape, so a single loop checks them all.
class ChaCha20Poly1305 : public sorvane::test::OnEachCryptoPath {
protected:
    struct Case {
        std::string name;
        Key key;
        Bytes nonce, aad, plain, cipher, tag;
        // False for a case whose open must fail.
        bool valid;
    };

    static std::vector<Case> cases()
    {
        std::vector<Case> all;
        // RFC records are taken as cases that must authenticate.
        for (const auto& r : rfc8439("AEAD"))
            all.push_back({"RFC 8439 " + r.at("KEY").substr(0, 8), key_of(r.bytes("KEY")), r.bytes("NONCE"),
                           r.bytes("AAD"), r.bytes("PLAINTEXT"), r.bytes("CIPHERTEXT"), r.bytes("TAG"), true});
        // Wycheproof calls the nonce IV and the plaintext MSG. Any RESULT other than "valid" makes
        // a case that open must refuse.
        for (const auto& r : read_vector_file(sorvane::test::project_vector_path("wycheproof_chacha20_poly1305.txt")))
            all.push_back({"Wycheproof tcId " + r.at("TCID"), key_of(r.bytes("KEY")), r.bytes("IV"), r.bytes("AAD"),
                           r.bytes("MSG"), r.bytes("CT"), r.bytes("TAG"), r.at("RESULT") == "valid"});
        return all;
    }
};
SORVANE_ON_EACH_CRYPTO_PATH(ChaCha20Poly1305);

TEST_P(ChaCha20Poly1305, Rfc8439AndWycheproof)
{
    namespace aead = sorvane::chacha20_poly1305;
    const auto all = cases();
    // 2 RFC cases plus 325 Wycheproof cases; a change in either file shows up here first.
    EXPECT_EQ(all.size(), 2u + 325u);
    for (const Case& c : all) {
        // A nonce that is not nonce_bytes long must make both seal and open throw. Such a case is
        // checked for that and goes no further.
        if (c.nonce.size() != aead::nonce_bytes) {
            Bytes out(c.cipher.size());
            std::uint8_t tag[aead::tag_bytes];
            EXPECT_THROW(aead::seal(c.key, c.nonce, c.aad, c.plain, out.data(), tag), ECE_cipher) << c.name;
            EXPECT_THROW((void)aead::open(c.key, c.nonce, c.aad, c.cipher, out.data(), c.tag), ECE_cipher) << c.name;
            continue;
        }
        // Only cases that must authenticate are sealed and compared; the other cases are only
        // opened.
        if (c.valid) {
            Bytes sealed(c.plain.size());
            Bytes tag(aead::tag_bytes);
            aead::seal(c.key, c.nonce, c.aad, c.plain, sealed.data(), tag.data());
            EXPECT_EQ(to_hex(sealed), to_hex(c.cipher)) << c.name;
            EXPECT_EQ(to_hex(tag), to_hex(c.tag)) << c.name;
        }
        // A refused message leaves zeros: nothing unauthenticated escapes.
        Bytes opened(c.cipher.size(), 0xA5);
        // open returns whether the tag matched. The 0xA5 fill lets the next check see that the
        // output was written in both outcomes.
        EXPECT_EQ(aead::open(c.key, c.nonce, c.aad, c.cipher, opened.data(), c.tag), c.valid) << c.name;
        // On success the output is the plaintext; on refusal zeros replace the whole 0xA5 fill.
        EXPECT_EQ(to_hex(opened), to_hex(c.valid ? c.plain : Bytes(c.cipher.size()))) << c.name;
    }
}

// The vector paths run ChaCha20 and Poly1305 fused over groups of 4 or 8 blocks, the
// MAC one group behind when sealing: sizes around those groups, sealed and opened in
// place and apart, must give the portable path's ciphertext and tag.
TEST_P(ChaCha20Poly1305, EveryGroupBoundaryMatchesThePortablePath)
{
    namespace aead = sorvane::chacha20_poly1305;
    const Key key = key_of(pattern(32, 5));
    const Bytes nonce = pattern(12, 70), aad = pattern(13, 30);
    // A 65553-byte message; each size below takes a prefix of it.
    const Bytes plain = pattern(65536 + 17, 11);
    // Sizes sit on and on either side of multiples of 16, 256 and 512 bytes, with 0 and a long
    // tail. 256 and 512 bytes are 4 and 8 ChaCha20 blocks of 64 bytes.
    for (const std::size_t size : {0,   1,    15,   16,   17,   255,  256,  257,  511,      512,   513,       767,
                                   768, 1023, 1024, 1025, 1536, 1537, 2047, 2048, 4096 + 7, 65536, 65536 + 17}) {
        const std::span<const std::uint8_t> message(plain.data(), size);
        Bytes expected(size), expected_tag(aead::tag_bytes);
        // Portable reference first, then back to the path under test for the runs that are
        // compared.
        sorvane::select_crypto_path(sorvane::CryptoPath::portable);
        aead::seal(key, nonce, aad, message, expected.data(), expected_tag.data());
        sorvane::select_crypto_path(GetParam());

        Bytes sealed(size), tag(aead::tag_bytes);
        aead::seal(key, nonce, aad, message, sealed.data(), tag.data());
        EXPECT_EQ(sealed, expected) << "size " << size;
        EXPECT_EQ(tag, expected_tag) << "size " << size;
        // A copy of the message, so seal reads and writes the same buffer.
        Bytes in_place(message.begin(), message.end());
        // Overwrites tag, so the next check compares the tag of the in-place run.
        aead::seal(key, nonce, aad, in_place, in_place.data(), tag.data());
        EXPECT_EQ(in_place, expected) << "in place, size " << size;
        EXPECT_EQ(tag, expected_tag) << "in place, size " << size;

        Bytes opened(size);
        // Opens the reference ciphertext into a separate buffer; the lines below then open the
        // in-place buffer where it lies.
        EXPECT_TRUE(aead::open(key, nonce, aad, expected, opened.data(), expected_tag)) << "size " << size;
        EXPECT_TRUE(std::equal(opened.begin(), opened.end(), message.begin())) << "size " << size;
        EXPECT_TRUE(aead::open(key, nonce, aad, in_place, in_place.data(), expected_tag)) << "in place, size " << size;
        EXPECT_TRUE(std::equal(in_place.begin(), in_place.end(), message.begin())) << "in place, size " << size;
    }
}

// Any change to the additional data, the ciphertext or the tag, and a tag cut short,
// must be refused; so must a different nonce or key.
TEST_P(ChaCha20Poly1305, RefusesEveryTampering)
{
    namespace aead = sorvane::chacha20_poly1305;
    const Key key = key_of(pattern(32, 3));
    const Bytes nonce = pattern(12, 90), aad = pattern(21, 50), plain = pattern(1000, 9);
    Bytes cipher(plain.size()), tag(aead::tag_bytes);
    aead::seal(key, nonce, aad, plain, cipher.data(), tag.data());
    Bytes out(cipher.size());
    // A correct open first, so the refusals below come from tampering and not from a broken round
    // trip.
    ASSERT_TRUE(aead::open(key, nonce, aad, cipher, out.data(), tag));
    ASSERT_EQ(out, plain);

    // Takes the bytes by value, so each call flips bit 0 of one byte in a copy and the originals
    // stay intact for the next check.
    const auto flipped = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    Key other_key = key;
    // The top bit of the key's last byte.
    other_key[31] ^= 0x80;
    // Index 20 is the last of the 21 AAD bytes, and 999 is the last ciphertext byte.
    EXPECT_FALSE(aead::open(key, nonce, flipped(aad, 20), cipher, out.data(), tag)) << "aad";
    EXPECT_FALSE(aead::open(key, nonce, aad, flipped(cipher, 999), out.data(), tag)) << "ciphertext";
    EXPECT_FALSE(aead::open(key, nonce, aad, cipher, out.data(), flipped(tag, 0))) << "tag";
    // The first 15 bytes of the correct tag.
    EXPECT_FALSE(aead::open(key, nonce, aad, cipher, out.data(), std::span(tag).first(15))) << "short tag";
    EXPECT_FALSE(aead::open(key, flipped(nonce, 11), aad, cipher, out.data(), tag)) << "nonce";
    EXPECT_FALSE(aead::open(other_key, nonce, aad, cipher, out.data(), tag)) << "key";
    // Empty AAD in place of the 21 bytes the tag covered.
    EXPECT_FALSE(aead::open(key, nonce, {}, cipher, out.data(), tag)) << "aad dropped";
    // The ciphertext without its last byte.
    EXPECT_FALSE(aead::open(key, nonce, aad, std::span(cipher).first(999), out.data(), tag)) << "truncated";
}

} // namespace
