/*
 * Checks the TCE_sha256 engine against published digests, and checks that splitting a message into
 * pieces of any size never changes its digest. Each use follows Init, then any number of Update or
 * UpdateText calls, then Final. digest_of gives the one-call reference that most tests compare
 * against, and pattern supplies repeatable input. The TEST_P suites run on each crypto path and
 * also cover UpdatePair, which feeds two engines in one call. The plain TEST suites check that
 * feeding an engine that is not initialised throws ECE_hash, that Final and Scrub leave the state
 * zeroed, and the identification values.
 */
#include "crypto_path_fixture.h"
#include "engine_errors.h"
#include "sha256.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using sorvane::test::from_hex;
using sorvane::test::to_hex;
using Digest = std::array<std::uint8_t, 32>;

// Hashes the whole buffer with one Update call, so splitting tests have a single-call digest to
// match.
Digest digest_of(const std::uint8_t* data, std::size_t size)
{
    TCE_sha256 engine;
    Digest digest{};
    engine.Init();
    engine.Update(data, static_cast<std::uint32_t>(size));
    engine.Final(digest.data());
    return digest;
}

// Input is repeatable and not periodic: i=0 gives 1, i=1 gives 132, i=2 gives 263 mod 256 = 7, and
// i=256 gives 8 rather than repeating the 1 at i=0, because the (i >> 8) * 7 term shifts each
// 256-byte run.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 7 + 1);
    return data;
}

class Sha256 : public sorvane::test::OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Sha256);

// Each record's TEXT is streamed REPEAT times through UpdateText, so long messages made by
// repetition are hashed without being built whole.
TEST_P(Sha256, Fips180Examples)
{
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::project_vector_path("fips180_examples.txt"))) {
        const std::string text = record.fields.at("TEXT");
        TCE_sha256 engine;
        engine.Init();
        // A REPEAT of zero or less feeds nothing, so that record checks the empty-message digest.
        for (int i = std::stoi(record.at("REPEAT")); i > 0; --i)
            engine.UpdateText(text);
        Digest digest{};
        engine.Final(digest.data());
        // Only the first 20 characters are printed, since a repeated text can be long.
        EXPECT_EQ(to_hex(digest.data(), digest.size()), record.at("DIGEST")) << "text " << text.substr(0, 20);
    }
}

TEST_P(Sha256, NistCavpShortAndLongMessages)
{
    for (const char* file : {"hashes/SHA2/SHA256ShortMsg.rsp", "hashes/SHA2/SHA256LongMsg.rsp"}) {
        const auto records = sorvane::test::read_vector_file(sorvane::test::cavp_vector_path(file));
        // More than 60 records are required, so an empty or cut-short read fails instead of
        // checking almost nothing.
        ASSERT_GT(records.size(), 60u) << file;
        for (const auto& record : records) {
            // A record with no Len field carries no message to hash.
            if (!record.fields.contains("Len"))
                continue;
            const auto message = record.bytes("Msg");
            // Len counts bits, so Len 8 hashes 1 byte and Len 0 hashes none of the listed Msg
            // byte.
            const std::size_t length = std::stoul(record.at("Len")) / 8; // Len 0 still lists Msg = 00
            const Digest digest = digest_of(message.data(), length);
            EXPECT_EQ(to_hex(digest.data(), digest.size()), record.at("MD")) << file << " Len " << record.at("Len");
        }
    }
}

TEST_P(Sha256, PiecesOfAnySizeGiveTheWholeMessageDigest)
{
    const auto message = pattern(1000);
    const Digest whole = digest_of(message.data(), message.size());
    // Piece patterns that hit empty pieces, exact block ends, one-byte trickles and
    // pieces spanning several blocks from an unaligned fill.
    const std::vector<std::vector<std::size_t>> patterns = {
        {1}, {0, 1}, {63}, {64}, {65}, {55, 1, 0, 8}, {56, 8, 64, 0}, {127, 129}, {3, 200, 0, 7}, {640, 0, 1},
    };
    // The sizes are reused in a cycle until the 1000 bytes run out; zero entries make empty Update
    // calls, and each pattern holds a nonzero size so the offset keeps advancing.
    for (const auto& sizes : patterns) {
        TCE_sha256 engine;
        engine.Init();
        std::size_t offset = 0;
        for (std::size_t i = 0; offset < message.size(); ++i) {
            // The last piece is clipped to what remains: with {640, 0, 1} the pieces run 640, 0,
            // 1, 1, … until byte 1000 is reached.
            const std::size_t size = std::min(sizes[i % sizes.size()], message.size() - offset);
            engine.Update(message.data() + offset, static_cast<std::uint32_t>(size));
            offset += size;
        }
        Digest digest{};
        engine.Final(digest.data());
        EXPECT_EQ(digest, whole) << "pattern starting " << sizes[0];
    }
}

// Text is fed as its stored bytes: empty text adds nothing, and an embedded NUL is hashed rather
// than ending the text.
TEST_P(Sha256, UpdateTextFeedsBytesAsStored)
{
    TCE_sha256 engine;
    engine.Init();
    engine.UpdateText("abc");
    engine.UpdateText("");
    engine.UpdateText("def");
    Digest pieces{};
    engine.Final(pieces.data());
    const std::string whole = "abcdef";
    EXPECT_EQ(pieces, digest_of(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()));

    // The explicit length keeps the NUL; a plain literal would stop at it and give "a".
    const std::string with_zero("a\0b", 3);
    // The engine is reused after Final by calling Init again.
    engine.Init();
    engine.UpdateText(with_zero);
    Digest zero_digest{};
    engine.Final(zero_digest.data());
    EXPECT_EQ(zero_digest, digest_of(reinterpret_cast<const std::uint8_t*>(with_zero.data()), 3));
}

TEST_P(Sha256, ResultsAgreeWithThePortablePathOnLargeInputs)
{
    // 65553 bytes, more than a thousand blocks plus a partial one, to exercise bulk block
    // processing.
    const auto message = pattern(64 * 1024 + 17);
    const Digest here = digest_of(message.data(), message.size());
    // Switches the process to the portable path, so the second digest_of runs there while the
    // first used the path under test.
    sorvane::select_crypto_path(sorvane::CryptoPath::portable);
    EXPECT_EQ(here, digest_of(message.data(), message.size()));
}

// Two messages fed together through UpdatePair, `first_piece` and `second_piece` bytes
// a call; the one that ends first gets empty pieces while the other goes on.
std::array<Digest, 2> pair_digests(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second,
                                   const std::function<std::size_t()>& first_piece,
                                   const std::function<std::size_t()>& second_piece)
{
    TCE_sha256 engines[2];
    engines[0].Init();
    engines[1].Init();
    // Feeding continues until both spans are empty, so the longer message keeps going after the
    // shorter one ends.
    while (!first.empty() || !second.empty()) {
        // Each call asks its piece function once and clips the answer to what remains; SIZE_MAX
        // therefore feeds a whole message in one call, and an emptied side gets size 0.
        const std::size_t a = std::min(first_piece(), first.size());
        const std::size_t b = std::min(second_piece(), second.size());
        TCE_sha256::UpdatePair(engines[0], first.data(), static_cast<std::uint32_t>(a), engines[1], second.data(),
                               static_cast<std::uint32_t>(b));
        first = first.subspan(a);
        second = second.subspan(b);
    }
    std::array<Digest, 2> digests{};
    engines[0].Final(digests[0].data());
    engines[1].Final(digests[1].data());
    return digests;
}

// Returns a piece function that gives the same size on every call.
std::function<std::size_t()> always(std::size_t size)
{
    return [size] { return size; };
}

struct KnownDigest {
    // The message is held whole, already cut to its stated length.
    std::vector<std::uint8_t> message;
    // Expected digest in the hex form the vector files give, compared against to_hex.
    std::string digest;
};

// The FIPS 180-4 examples and the CAVP short and long messages: lengths 0 to 51 200 bits.
std::vector<KnownDigest> known_digests()
{
    std::vector<KnownDigest> known;
    for (const auto& record :
         sorvane::test::read_vector_file(sorvane::test::project_vector_path("fips180_examples.txt"))) {
        std::string text;
        // The repeated text is joined into one message here, unlike Fips180Examples, which streams
        // the copies.
        for (int i = std::stoi(record.at("REPEAT")); i > 0; --i)
            text += record.fields.at("TEXT");
        known.push_back({{text.begin(), text.end()}, record.at("DIGEST")});
    }
    for (const char* file : {"hashes/SHA2/SHA256ShortMsg.rsp", "hashes/SHA2/SHA256LongMsg.rsp"}) {
        for (const auto& record : sorvane::test::read_vector_file(sorvane::test::cavp_vector_path(file))) {
            if (!record.fields.contains("Len"))
                continue;
            auto message = record.bytes("Msg");
            // Truncates to Len / 8 bytes, so the Len 0 record becomes an empty message.
            message.resize(std::stoul(record.at("Len")) / 8); // Len 0 still lists Msg = 00
            known.push_back({std::move(message), record.at("MD")});
        }
    }
    return known;
}

class Sha256Pair : public sorvane::test::OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Sha256Pair);

// Each known message is paired with one of another length (the list's mirror image), so
// that one of each pair ends while the other goes on, and is fed whole, block by block,
// and in pieces that fill the block buffer unevenly on both sides.
TEST_P(Sha256Pair, KnownDigestsThroughTwoStreams)
{
    const auto known = known_digests();
    // More than 130 known messages, so a short read cannot pass with few pairs.
    ASSERT_GT(known.size(), 130u);
    const struct {
        std::size_t first_piece, second_piece;
    } feeds[] = {{SIZE_MAX, SIZE_MAX}, {64, 64}, {4096, 1000}, {7, 130}};
    for (const auto& feed : feeds) {
        for (std::size_t i = 0; i < known.size(); ++i) {
            const KnownDigest& first = known[i];
            // Mirror pairing gives i=0 the last message as its partner; with an odd count the
            // middle message is paired with itself.
            const KnownDigest& second = known[known.size() - 1 - i];
            const auto digests =
                pair_digests(first.message, second.message, always(feed.first_piece), always(feed.second_piece));
            EXPECT_EQ(to_hex(digests[0].data(), 32), first.digest) << "message " << i << " piece " << feed.first_piece;
            EXPECT_EQ(to_hex(digests[1].data(), 32), second.digest)
                << "partner of " << i << " piece " << feed.second_piece;
        }
    }
}

TEST_P(Sha256Pair, AgreesWithOneStreamOnRandomSizesAndPieces)
{
    // A fixed seed makes every round's sizes and pieces the same on each run.
    std::mt19937 random(13);
    // Uniform in 0 to limit - 1; limit must be at least 1.
    const auto below = [&](std::size_t limit) {
        return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
    };
    for (int round = 0; round < 300; ++round) {
        const auto first = pattern(below(5000));
        auto second = pattern(below(5000));
        // Reversed so the two streams differ even when their lengths match.
        std::reverse(second.begin(), second.end());
        const auto piece = [&] {
            // One piece in four is 0, 64 or 128 bytes; the others are 0 to 699.
            return below(4) == 0 ? below(3) * 64 : below(700);
        }; // empty and whole-block pieces too
        const auto digests = pair_digests(first, second, piece, piece);
        ASSERT_EQ(digests[0], digest_of(first.data(), first.size())) << "round " << round << " size " << first.size();
        ASSERT_EQ(digests[1], digest_of(second.data(), second.size()))
            << "round " << round << " size " << second.size();
    }
}

// With one engine named on both sides, the first 130 bytes and then the next 170 must be absorbed
// in that order, matching the 300-byte message hashed in one call.
TEST(Sha256PairUse, OneEngineNamedTwiceTakesBothPiecesInOrder)
{
    const auto message = pattern(300);
    TCE_sha256 engine;
    engine.Init();
    TCE_sha256::UpdatePair(engine, message.data(), 130, engine, message.data() + 130, 170);
    Digest digest{};
    engine.Final(digest.data());
    EXPECT_EQ(digest, digest_of(message.data(), message.size()));
}

TEST(Sha256PairUse, AnUninitialisedEngineRaisesAndNeitherIsFed)
{
    const auto message = pattern(200);
    for (const bool first_ready : {true, false}) {
        TCE_sha256 ready, unready;
        ready.Init();
        // The ready engine already holds 10 bytes; it must end with exactly 200 bytes absorbed.
        ready.Update(message.data(), 10);
        TCE_sha256& first = first_ready ? ready : unready;
        TCE_sha256& second = first_ready ? unready : ready;
        // The throw is checked with the unready engine on either side.
        EXPECT_THROW(TCE_sha256::UpdatePair(first, message.data(), 150, second, message.data(), 150), ECE_hash);
        EXPECT_FALSE(unready.Initialised());
        // The remaining 190 bytes give the full 200-byte digest only if the throwing call fed the
        // ready engine nothing.
        ready.Update(message.data() + 10, 190);
        Digest digest{};
        ready.Final(digest.data());
        EXPECT_EQ(digest, digest_of(message.data(), message.size())) << "first ready " << first_ready;
    }
}

TEST(Sha256Lifecycle, FeedingWithoutInitRaises)
{
    // For each prepared state, every feeding call must throw ECE_hash with this exact text, Final
    // must leave its output untouched, and the engine must still report itself uninitialised.
    const auto expect_not_initialised = [](const std::function<void(TCE_sha256&)>& prepare, const char* when) {
        TCE_sha256 engine;
        prepare(engine);
        std::uint8_t canary[32];
        std::fill(std::begin(canary), std::end(canary), 0xA5);
        // An Update of zero bytes must still throw, so the check cannot depend on having data to
        // absorb.
        for (const auto& misuse : std::vector<std::function<void()>>{
                 [&] { engine.Update(canary, 0); },
                 [&] { engine.UpdateText("x"); },
                 [&] { engine.Final(canary); },
             }) {
            try {
                misuse();
                ADD_FAILURE() << "no error " << when;
            } catch (const ECE_hash& error) {
                EXPECT_STREQ(error.what(), "Hash not initialized") << when;
            }
        }
        // The 0xA5 canary shows that a refused Final wrote no output.
        EXPECT_TRUE(std::all_of(std::begin(canary), std::end(canary), [](auto b) { return b == 0xA5; })) << when;
        EXPECT_FALSE(engine.Initialised()) << when;
    };
    // Receives the digest from the "after Final" preparation, which needs somewhere to write.
    std::uint8_t digest[32];
    expect_not_initialised([](TCE_sha256&) {}, "before Init");
    expect_not_initialised(
        [&](TCE_sha256& e) {
            e.Init();
            e.UpdateText("abc");
            // After Final the engine must refuse feeding again until the next Init.
            e.Final(digest);
        },
        "after Final");
    expect_not_initialised(
        [](TCE_sha256& e) {
            e.Init();
            e.UpdateText("abc");
            e.Scrub();
        },
        "after Scrub");
}

TEST(Sha256Lifecycle, FinalLeavesNothingBehindAndInitRestarts)
{
    TCE_sha256 engine;
    engine.Init();
    engine.UpdateText("some bytes that should not survive");
    engine.Init(); // discards what came before
    engine.UpdateText("abc");
    // Eight 0xEE bytes past the 32-byte digest show whether Final writes beyond its output.
    std::uint8_t buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    engine.Final(buffer);
    // The standard SHA-256 digest of "abc", so the text fed before the second Init must have been
    // discarded.
    EXPECT_EQ(to_hex(buffer, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(std::all_of(buffer + 32, buffer + 40, [](auto b) { return b == 0xEE; })) << "wrote past 32 bytes";
    // Final must leave the internal state zeroed, and Scrub must keep it zero.
    EXPECT_TRUE(engine.StateIsZero());
    engine.Scrub();
    EXPECT_TRUE(engine.StateIsZero());
}

TEST(Sha256Lifecycle, IdentificationAndSelfCheck)
{
    TCE_sha256 engine;
    engine.SetId(5); // accepted, ignored
    // Id is fixed at 28 whatever SetId was given.
    EXPECT_EQ(engine.Id(), 28);
    EXPECT_EQ(engine.Algorithm(), "SHA256");
    // HashSize is in bits, against 32 bytes from Final.
    EXPECT_EQ(engine.HashSize(), 256);
    EXPECT_TRUE(TCE_sha256::SelfCheck());
    const TCE_hash base;
    // A bare TCE_hash reports -1, an empty name and -1, marking no algorithm.
    EXPECT_EQ(base.Id(), -1);
    EXPECT_EQ(base.Algorithm(), "");
    EXPECT_EQ(base.HashSize(), -1);
}

} // namespace
