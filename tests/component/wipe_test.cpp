// WipeFile: three passes and deletion; what remains when deletion is refused; the
// files it must leave alone.
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sorvane::test {
namespace {

class Wipe : public ScratchFolder, public testing::WithParamInterface<std::size_t> {};

TEST_P(Wipe, OverwritesAndDeletes)
{
    write(u"victim", pattern_bytes(GetParam()));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sorvane.WipeFile(path(u"victim")), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "two pauses";
    EXPECT_FALSE(exists(u"victim"));
}

TEST_P(Wipe, RefusedDeletionLeavesTheLastPatternOverWholeBlocks)
{
    const std::size_t size = GetParam();
    write(u"victim", pattern_bytes(size));
    // Once the last pass is written the file turns read-only, so the deletion is refused.
    const auto result = sorvane.WipeFile(path(u"victim"), [&](std::uint64_t done, std::uint64_t total) {
        if (done == total)
            mark_read_only(at(u"victim"));
    });
    EXPECT_EQ(result, -2);
    ASSERT_TRUE(exists(u"victim"));
    EXPECT_EQ(read(u"victim"), Bytes((size / 4096 + 2) * 4096, '\x5A'));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Wipe, testing::Values(0, 4095, 4096, 5000));

using WipeRefused = ScratchFolder;

TEST_F(WipeRefused, LeavesWhatItCannotOpenAlone)
{
    const Bytes content = pattern_bytes(3000);
    write(u"read-only", content);
    mark_read_only(at(u"read-only"));
    std::filesystem::create_directory(at(u"folder"));
    EXPECT_EQ(sorvane.WipeFile(path(u"missing")), -1);
    EXPECT_EQ(sorvane.WipeFile(path(u"folder")), -1);
    EXPECT_EQ(sorvane.WipeFile(u""), -1);
    EXPECT_EQ(sorvane.WipeFile(path(u"read-only")), -1);
    EXPECT_EQ(read(u"read-only"), content);
    EXPECT_TRUE(std::filesystem::is_directory(at(u"folder")));
}

TEST_F(WipeRefused, LeavesASymbolicLinkAndItsTargetAlone)
{
    const Bytes content = pattern_bytes(3000);
    write(u"target", content);
    std::error_code unsupported;
    std::filesystem::create_symlink(at(u"target"), at(u"link"), unsupported);
    if (unsupported)
        GTEST_SKIP() << "no symbolic links here: " << unsupported.message();
    EXPECT_EQ(sorvane.WipeFile(path(u"link")), -1);
    EXPECT_TRUE(std::filesystem::is_symlink(at(u"link")));
    EXPECT_EQ(read(u"target"), content);
}

} // namespace
} // namespace sorvane::test
