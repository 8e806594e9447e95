// WipeFile: three passes and deletion; what remains when deletion is refused; the
// files it must leave alone.
#include "platform/native_path.h"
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

// The passes cover the file's own bytes and never grow it: a 3-byte file once came out
// of a refused deletion as 8 KiB.
TEST_P(Wipe, RefusedDeletionLeavesTheLastPatternOverExactlyTheFile)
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
    EXPECT_EQ(read(u"victim"), Bytes(size, '\x5A'));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Wipe, testing::Values(0, 3, 4095, 4096, 5000, (1 << 20) + 3));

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

// Another hard link would show the patterns, and keep the file once this name is gone.
TEST_F(WipeRefused, LeavesAFileWithOtherHardLinksUnlessAllowed)
{
    const Bytes content = pattern_bytes(3000);
    write(u"name", content);
    std::error_code unsupported;
    std::filesystem::create_hard_link(at(u"name"), at(u"other name"), unsupported);
    if (unsupported)
        GTEST_SKIP() << "no hard links here: " << unsupported.message();
    EXPECT_EQ(sorvane.WipeFile(path(u"name")), -1);
    EXPECT_EQ(read(u"name"), content);
    EXPECT_EQ(read(u"other name"), content);

    EXPECT_EQ(sorvane.WipeFile(platform::NativePath::from_utf16(path(u"name")), {}, OtherLinks::allow), 0);
    EXPECT_FALSE(exists(u"name"));
    EXPECT_EQ(read(u"other name"), Bytes(content.size(), '\x5A'));
}

} // namespace
} // namespace sorvane::test
