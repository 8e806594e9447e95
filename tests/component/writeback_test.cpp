// Outputs written back to the device behind their writer (POSIX): complete and exact
// whatever size the writes end at relative to the stretches handed over and the
// flushes behind; and a failure met behind the writer is passed on, not lost.
#include "platform/platform.h"
#include "platform/writeback_posix.h"
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace sorvane::test {
namespace {

using platform::WritebackBehind;
constexpr std::size_t stretch = WritebackBehind::stretch;
constexpr std::size_t flush_every = WritebackBehind::flush_every;

class Writeback : public ScratchFolder {};

TEST_F(Writeback, OutputsEndingAroundStretchesAreCompleteAndExact)
{
    const std::size_t several = flush_every + 1; // past a flush behind
    const Bytes longest = pattern_bytes(several, 4);
    // 1 MiB writes as the pipeline makes, and odd ones that straddle every boundary.
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{3} << 20 | 77}) {
        for (const std::size_t size : {std::size_t{0}, stretch - 1, stretch, stretch + 1, several}) {
            SCOPED_TRACE(testing::Message() << size << " bytes in pieces of " << piece);
            const Bytes content = longest.substr(0, size);
            auto output = platform::PendingOutput::begin(platform::native(path(u"out")));
            ASSERT_TRUE(output);
            for (std::size_t at = 0; at < size; at += piece)
                ASSERT_TRUE(output->write(content.data() + at, std::min(piece, size - at)));
            ASSERT_TRUE(output->commit());
            EXPECT_EQ(read(u"out"), content);
            EXPECT_EQ(listing(), std::set<std::u16string>{u"out"}) << "no temporary file left";
        }
    }
}

// Both formats through the whole pipeline, encrypting and decrypting across stretches.
TEST_F(Writeback, BothFormatsRoundTripAcrossStretches)
{
    const Bytes plain = pattern_bytes(flush_every + 17, 5);
    write(u"plain", plain);
    TSorvaneVault vault;
    ASSERT_TRUE(vault.SetKdfCost(10));
    const char16_t key[] = u"writeback key";

    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"legacy")), 0);
    EXPECT_EQ(read(u"legacy").size(), plain.size() + 32);
    ASSERT_EQ(sorvane.DecryptFile(key, path(u"legacy"), path(u"back")), 0);
    EXPECT_EQ(read(u"back"), plain);

    ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"sealed")), 0);
    ASSERT_EQ(vault.DecryptFile(key, path(u"sealed"), path(u"back")), 0);
    EXPECT_EQ(read(u"back"), plain);
}

#ifdef __linux__
// The system reports a failed write-back once, to whichever call meets it first, and a
// flush after it then succeeds: a failure met behind the writer must not be lost. A
// pipe stands in for a file whose write-back fails.
TEST(WritebackFailure, IsPassedOnByFinish)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    for (const std::size_t written : {std::size_t{0}, stretch - 1, flush_every}) {
        WritebackBehind writeback(ends[1]);
        writeback.wrote(written);
        EXPECT_EQ(writeback.finish() != 0, written >= stretch) << written;
    }
    ::close(ends[0]);
    ::close(ends[1]);
}
#endif

} // namespace
} // namespace sorvane::test
