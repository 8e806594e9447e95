// checksum_files: many files hashed together give each file the digest FileChecksum
// gives it, in the order asked, whatever fails among them.
#include "held_open.h"
#include "multi_checksum.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "text/hex_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sorvane::test {
namespace {

class MultiChecksum : public ScratchFolder {
protected:
    struct Delivered {
        std::size_t index;
        std::u16string digest; // as FileChecksum writes it; empty when there was none
        std::string cause;
    };

    std::vector<Delivered> checksum_all(const std::vector<std::u16string>& names, unsigned workers) const
    {
        std::vector<platform::NativePath> paths;
        for (const auto& name : names)
            paths.push_back(platform::NativePath::from_utf16(path(name)));
        std::vector<Delivered> delivered;
        checksum_files(paths, workers, [&](std::size_t index, const FileDigest& result) {
            const auto& digest = result.digest;
            delivered.push_back({index, digest ? hex_text(digest->data(), digest->size()) : u"", result.failure_cause});
        });
        return delivered;
    }
};

// Sizes around the engine's 64-byte blocks and the 64 KiB reads, so that the two
// streams of a worker end at different points; failures among them, and files named
// twice (once by another spelling), which an open without sharing holds against the
// second open while the first is hashed. Each worker count from one, through more than the
// pairs, to more than the files, where each worker takes one file at a time.
TEST_F(MultiChecksum, EachFileGetsItsOwnDigestInOrder)
{
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 65535, 65536, 65537, 200000, 131072, 7};
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        names.push_back(u"file" + std::u16string(1, u'a' + static_cast<char16_t>(i)));
        write(names.back(), pattern_bytes(sizes[i], static_cast<unsigned>(i)));
    }
    std::filesystem::create_directory(at(u"folder"));
    names.insert(names.begin() + 3, u"missing");
    names.insert(names.begin() + 7, u"folder");
    names.insert(std::find(names.begin(), names.end(), u"filek") + 1, u"filek"); // while the first is open
    names.push_back(u"folder/../fileb");

    for (const unsigned workers : {1u, 2u, 3u, 16u, 32u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const auto delivered = checksum_all(names, workers);
        ASSERT_EQ(delivered.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(delivered[i].index, i);
            EXPECT_EQ(delivered[i].digest, sorvane.FileChecksum(path(names[i]))) << i;
            EXPECT_EQ(delivered[i].cause.empty(), !delivered[i].digest.empty()) << i;
        }
    }
}

// Each failure says what the same file alone would have said, though other files
// failed beside it on other threads.
TEST_F(MultiChecksum, FailuresCarryTheirOwnCause)
{
    write(u"plain", pattern_bytes(70000, 1));
    write(u"held", pattern_bytes(5000, 2));
    std::filesystem::create_directory(at(u"folder"));
    HeldOpenElsewhere held(at(u"held"));
    const std::vector<std::u16string> names = {u"missing", u"plain", u"folder", u"held", u"plain"};
    const auto delivered = checksum_all(names, 2);
    ASSERT_EQ(delivered.size(), names.size());
    for (const std::size_t failed : {0, 2, 3}) {
        platform::clear_failure_cause();
        EXPECT_EQ(sorvane.FileChecksum(path(names[failed])), u"");
        EXPECT_EQ(delivered[failed].cause, platform::last_failure_cause()) << failed;
    }
    EXPECT_NE(delivered[0].cause, delivered[2].cause);
    EXPECT_NE(delivered[2].cause, delivered[3].cause);
    EXPECT_EQ(delivered[1].digest.size(), 64u);
    EXPECT_EQ(delivered[4].digest, delivered[1].digest);
}

TEST_F(MultiChecksum, NoFilesDeliverNothing) { EXPECT_TRUE(checksum_all({}, 2).empty()); }

} // namespace
} // namespace sorvane::test
