// Both formats between a reader and a writer, as the command line uses them for pipes:
// pipes hand over data in pieces of any size, and the legacy stream must still be the
// control's file byte for byte.
#include "scratch_folder.h"
#include "stream_crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace sorvane::test {
namespace {

// Plaintext lengths below are set against the chunk size format 2 writes, so that some cases fall
// exactly on a chunk boundary and others cross it.
constexpr std::size_t chunk = format2::written_version.chunk_size;
const format2::KdfParams cheap{10, 8, 2};

// Hands out `bytes` a few at a time, as a pipe may; fails after `fail_after` bytes.
Reader trickle(const Bytes& bytes, std::size_t fail_after = SIZE_MAX)
{
    // The reader captures `bytes` by reference, so the caller's buffer has to outlive every call.
    // `at` and `step` are its own state and carry over from one call to the next.
    return [&bytes, fail_after, at = std::size_t{0},
            step = std::size_t{0}](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
        // Failure is checked before copying. Once `at` has reached `fail_after`, every later call
        // fails. Pieces do not line up with `fail_after`, so more than `fail_after` bytes may have
        // been handed out before the first failure.
        if (at >= fail_after)
            return std::nullopt;
        // `step` runs through 1, 2, …, 7 and then starts again at 1. Pieces are therefore capped
        // at 997, 1994, …, 6979 bytes in turn, so no piece size lines up with a chunk.
        step = step % 7 + 1;
        // The piece is also cut to the caller's buffer and to what remains. Once everything has
        // been handed out, `n` is 0 and the call returns 0.
        const std::size_t n = std::min({buffer.size(), bytes.size() - at, step * 997});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
        at += n;
        return n;
    };
}

Writer into(Bytes& out)
{
    // The writer collects everything into `out` and never refuses, so any failure code has to come
    // from the reader or from the key.
    return [&out](std::span<const std::uint8_t> data) {
        out.append(reinterpret_cast<const char*>(data.data()), data.size());
        return true;
    };
}

// The parameter is the plaintext length.
class StreamCrypt : public ScratchFolder, public testing::WithParamInterface<std::size_t> {};

TEST_P(StreamCrypt, BothFormatsRoundTripFromAPipeAndLegacyIsTheControlsFile)
{
    const Bytes plain = pattern_bytes(GetParam());
    write(u"plain", plain);
    ASSERT_EQ(sorvane.EncryptFile(u"key", path(u"plain"), path(u"legacy")), 0);

    Bytes legacy;
    ASSERT_EQ(encrypt_legacy(u"key", trickle(plain), into(legacy)), 0);
    // The legacy stream has to match the file that the component's EncryptFile writes for the same
    // key and text, byte for byte.
    EXPECT_EQ(legacy, read(u"legacy"));
    Bytes sealed;
    ASSERT_EQ(encrypt_format2(u"key", cheap, trickle(plain), into(sealed)), 0);
    Bytes resealed;
    // Resealing takes the legacy stream as its input, not the plaintext. Its output must still
    // decrypt back to the original text.
    ASSERT_EQ(reseal_legacy(u"key", cheap, trickle(legacy), into(resealed)), 0);

    for (const Bytes* encrypted : {&legacy, &sealed, &resealed}) {
        Bytes back;
        EXPECT_EQ(decrypt_any(u"key", trickle(*encrypted), into(back)), 0);
        EXPECT_EQ(back, plain);
        Bytes nothing;
        // A wrong key gives -3 for every input here, including the stream resealed from legacy.
        EXPECT_EQ(decrypt_any(u"wrong", trickle(*encrypted), into(nothing)), -3);
        EXPECT_EQ(nothing, "") << "the key is checked before anything is written";
    }
}

// The lengths are: empty, one byte, a short tail, exactly one chunk, and one chunk plus a partial
// one.
INSTANTIATE_TEST_SUITE_P(Lengths, StreamCrypt, testing::Values(0, 1, 31, chunk, chunk + 33));

// The codes checked are: -1 when the reader fails, -2 when the writer refuses, -3 for a wrong key
// or an unrecognised input, and -4 for an empty key.
TEST(StreamCryptFailures, ReadWriteAndKeyFailuresGiveTheirCodes)
{
    const Bytes plain = pattern_bytes(3 * chunk);
    Bytes legacy, sealed;
    ASSERT_EQ(encrypt_legacy(u"key", trickle(plain), into(legacy)), 0);
    ASSERT_EQ(encrypt_format2(u"key", cheap, trickle(plain), into(sealed)), 0);
    const Writer refusing = [](std::span<const std::uint8_t>) { return false; };
    Bytes out;
    // The input is three chunks and reading fails after one chunk, so the failure comes in the
    // middle of the stream, not at its start.
    EXPECT_EQ(encrypt_legacy(u"key", trickle(plain, chunk), into(out)), -1);
    EXPECT_EQ(encrypt_format2(u"key", cheap, trickle(plain, chunk), into(out)), -1);
    EXPECT_EQ(decrypt_any(u"key", trickle(legacy, chunk), into(out)), -1);
    EXPECT_EQ(decrypt_any(u"key", trickle(sealed, chunk), into(out)), -1);
    EXPECT_EQ(encrypt_legacy(u"key", trickle(plain), refusing), -2);
    EXPECT_EQ(decrypt_any(u"key", trickle(sealed), refusing), -2);
    EXPECT_EQ(encrypt_format2(u"", cheap, trickle(plain), into(out)), -4);
    EXPECT_EQ(decrypt_any(u"", trickle(sealed), into(out)), -4);
    // Format-2 data given as legacy input is rejected with -3.
    EXPECT_EQ(reseal_legacy(u"key", cheap, trickle(sealed), into(out)), -3) << "format 2 is no legacy input";
    EXPECT_EQ(decrypt_any(u"key", trickle(plain.substr(0, 5)), into(out)), -3) << "too short for either format";
}

TEST(StreamCryptFailures, Format2ReleasesOnlyVerifiedChunks)
{
    const Bytes plain = pattern_bytes(3 * chunk);
    Bytes sealed;
    ASSERT_EQ(encrypt_format2(u"key", cheap, trickle(plain), into(sealed)), 0);
    // The offset passes 84 bytes and two spans of `chunk + 16` bytes, then moves 5 more, so the
    // flip lands inside the third chunk.
    sealed[84 + 2 * (chunk + 16) + 5] ^= 1; // in the third chunk
    Bytes out;
    EXPECT_EQ(decrypt_any(u"key", trickle(sealed), into(out)), -5);
    // The first two chunks verify and are written before the third fails with -5, so the output
    // holds exactly 2 × `chunk` bytes of plaintext.
    EXPECT_EQ(out, plain.substr(0, 2 * chunk));
}

} // namespace
} // namespace sorvane::test
