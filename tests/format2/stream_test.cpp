/*
 * Round-trips format-2 streams through readers that hand out uneven pieces, and checks the sealed
 * size. It also checks that two encryptions of the same input share no salt, nonce prefix or body.
 * It then covers fault handling: reader and writer failures are reported as such, an out-of-range
 * cost writes nothing, and a prefixed reader replays bytes already taken to sniff the magic. Last,
 * it checks that the buffer functions empty their output on damage. Readers and writers are
 * lambdas that capture their buffers by reference, so those buffers must outlive each call.
 */
#include "crypto_path_fixture.h"
#include "format2_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvane::test {
namespace {

using format2::Status;

constexpr std::size_t chunk = format2::chunk_size;

std::size_t sealed_size(std::size_t plain_size)
{
    // At least one chunk is counted, so empty input still carries one tag. For example, chunk + 1
    // bytes gives 2 chunks: header + chunk + 1 + 2 tags.
    const std::size_t chunks = std::max<std::size_t>(1, (plain_size + chunk - 1) / chunk);
    return format2::header_size + plain_size + chunks * format2::tag_size;
}

// Hands out at most a few bytes per call, in a changing rhythm, as pipes do.
io::Reader trickle(const Bytes& data)
{
    return
        [&data, at = std::size_t{0}, call = 0](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
            // The pieces cycle through 1, 7, 4093 and chunk + 100 bytes, so reads fall both inside
            // chunks and across their boundaries. Once all data has been handed out, each call
            // returns 0.
            static constexpr std::size_t steps[] = {1, 7, 4093, chunk + 100};
            const std::size_t n = std::min({buffer.size(), data.size() - at, steps[call++ % 4]});
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
            at += n;
            return n;
        };
}

io::Writer append_to(Bytes& out)
{
    return [&out](std::span<const std::uint8_t> data) {
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
}

class Format2Stream : public OnEachCryptoPath {};
SORVANE_ON_EACH_CRYPTO_PATH(Format2Stream);

TEST_P(Format2Stream, RoundTripsAroundChunkBoundaries)
{
    const Bytes key = utf8("k\xC3\xA9y \xF0\x9F\x94\x91");
    // The sizes are empty, one byte, one short of a chunk, exactly one chunk, one over, two
    // chunks, and three chunks plus five bytes.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 2 * chunk, 3 * chunk + 5}) {
        const Bytes plain = pattern_data(size);
        Bytes sealed, opened;
        // A multi-byte UTF-8 key is used, so non-ASCII key bytes are exercised.
        ASSERT_EQ(format2::encrypt(key, cheap_kdf, trickle(plain), append_to(sealed)), Status::ok) << size;
        EXPECT_EQ(sealed.size(), sealed_size(size)) << size;
        ASSERT_EQ(format2::decrypt(key, trickle(sealed), append_to(opened)), Status::ok) << size;
        EXPECT_EQ(opened, plain) << size;
    }
}

TEST_P(Format2Stream, EqualInputsGiveUnrelatedOutputs)
{
    const Bytes plain = pattern_data(100);
    // Both calls use the same key and plaintext. Only the salt and nonce prefix chosen inside
    // encryption can make the outputs differ, and that difference must carry through the whole
    // body after the header.
    const Bytes first = sealed_with("key", plain), second = sealed_with("key", plain);
    ASSERT_EQ(first.size(), second.size());
    const auto salt_at = first.begin() + format2::offset::salt;
    EXPECT_FALSE(std::equal(salt_at, salt_at + format2::salt_size, second.begin() + format2::offset::salt));
    const auto nonce_at = first.begin() + format2::offset::nonce_prefix;
    EXPECT_FALSE(
        std::equal(nonce_at, nonce_at + format2::nonce_prefix_size, second.begin() + format2::offset::nonce_prefix));
    EXPECT_FALSE(std::equal(first.begin() + format2::header_size, first.end(), second.begin() + format2::header_size));
}

// A failing reader or writer is reported as such, never as success or damage.
TEST(Format2StreamFaults, ReadAndWriteFailuresAreReported)
{
    const Bytes key = utf8("key"), plain = pattern_data(2 * chunk + 10);
    const Bytes sealed = sealed_with("key", plain);
    // Gives good_bytes in total and then nullopt on every later call. A value of 0 fails on the
    // very first read.
    const auto failing_after = [](const Bytes& data, std::size_t good_bytes) -> io::Reader {
        return [&data, good_bytes,
                at = std::size_t{0}](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
            if (at >= good_bytes)
                return std::nullopt;
            const std::size_t n = std::min(buffer.size(), good_bytes - at);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
            at += n;
            return n;
        };
    };
    // Accepts the first accepted_calls writes and refuses every one after that.
    const auto refusing_after = [](int accepted_calls) -> io::Writer {
        return [accepted_calls](std::span<const std::uint8_t>) mutable { return accepted_calls-- > 0; };
    };
    Bytes ignored;
    // The reader fails at once, after 50 bytes, or just past one chunk's worth. In each case both
    // directions must report read_failed, never damage.
    for (const std::size_t good : {std::size_t{0}, std::size_t{50}, chunk + 3}) {
        EXPECT_EQ(format2::encrypt(key, cheap_kdf, failing_after(plain, good), append_to(ignored)), Status::read_failed)
            << good;
        EXPECT_EQ(format2::decrypt(key, failing_after(sealed, good), append_to(ignored)), Status::read_failed) << good;
    }
    for (const int accepted : {0, 1, 2}) {
        EXPECT_EQ(format2::encrypt(key, cheap_kdf, io::memory_reader(plain), refusing_after(accepted)),
                  Status::write_failed)
            << accepted;
        EXPECT_EQ(format2::decrypt(key, io::memory_reader(sealed), refusing_after(accepted)), Status::write_failed)
            << accepted;
    }
}

TEST(Format2StreamFaults, CostOutsideTheBoundsWritesNothing)
{
    Bytes out;
    // A log2 N of 19 must be refused. The empty output shows the refusal comes before any header
    // is written.
    EXPECT_EQ(format2::encrypt(utf8("k"), {19, 8, 1}, io::memory_reader({}), append_to(out)),
              Status::parameters_refused);
    EXPECT_TRUE(out.empty());
}

// The format is recognised from a few bytes that cannot be read again (stdin).
TEST(Format2StreamFaults, PrefixedReaderReplaysWhatWasTaken)
{
    const Bytes plain = pattern_data(chunk + 7), sealed = sealed_with("key", plain);
    // The first 8 bytes stand for what was read to check the magic. prefixed_reader must return
    // them ahead of the rest.
    const Bytes taken(sealed.begin(), sealed.begin() + 8);
    const Bytes rest(sealed.begin() + 8, sealed.end());
    Bytes opened;
    ASSERT_TRUE(format2::starts_with_magic(taken));
    ASSERT_EQ(format2::decrypt(utf8("key"), io::prefixed_reader(taken, io::memory_reader(rest)), append_to(opened)),
              Status::ok);
    EXPECT_EQ(opened, plain);
}

TEST(Format2Buffers, RoundTripAndLeaveNothingOnFailure)
{
    const Bytes plain = pattern_data(chunk + 1);
    Bytes sealed, opened;
    ASSERT_EQ(format2::encrypt_buffer(utf8("key"), cheap_kdf, plain, sealed), Status::ok);
    ASSERT_EQ(format2::decrypt_buffer(utf8("key"), sealed, opened), Status::ok);
    EXPECT_EQ(opened, plain);
    // This flips a bit in the last tag. opened still holds the earlier plaintext, so the empty
    // check shows that decrypt_buffer clears its output on failure.
    sealed.back() ^= 1;
    EXPECT_EQ(format2::decrypt_buffer(utf8("key"), sealed, opened), Status::damaged);
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace sorvane::test
