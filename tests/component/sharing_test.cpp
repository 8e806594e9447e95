// Files held open by another program are neither read nor replaced while it writes
// them; readers share a file with each other, but not with a writer or a wipe.
#include "held_open.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

class HeldFile : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        write(u"plain", plain);
        ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), 0);
        encrypted = read(u"enc");
        write(u"out", previous_output);
    }
    const Bytes plain = pattern_bytes(9000, 2);
    const Bytes previous_output = pattern_bytes(777, 3);
    Bytes encrypted;
};

TEST_F(HeldFile, CannotBeAnInput)
{
    {
        HeldOpenElsewhere held(at(u"plain"));
        EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"new")), -1);
        EXPECT_EQ(sorvane.FileChecksum(path(u"plain")), u"");
        EXPECT_EQ(sorvane.WipeFile(path(u"plain")), -1);
    }
    {
        HeldOpenElsewhere held(at(u"enc"));
        EXPECT_EQ(sorvane.DecryptFile(u"k", path(u"enc"), path(u"new")), -1);
    }
    EXPECT_FALSE(exists(u"new"));
    EXPECT_EQ(read(u"plain"), plain);
    EXPECT_EQ(read(u"enc"), encrypted);
}

TEST_F(HeldFile, CannotBeAnOutputAndKeepsItsContents)
{
    {
        HeldOpenElsewhere held(at(u"out"));
        EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"out")), -2);
        EXPECT_EQ(sorvane.DecryptFile(u"k", path(u"enc"), path(u"out")), -2);
    }
    EXPECT_EQ(read(u"out"), previous_output);
    // Once it is released, it works.
    EXPECT_EQ(sorvane.DecryptFile(u"k", path(u"enc"), path(u"out")), 0);
    EXPECT_EQ(read(u"out"), plain);
}

TEST_F(HeldFile, ReadersShareItButWritersDoNot)
{
    HeldOpenElsewhere held(at(u"enc"), HeldOpenElsewhere::As::reader);
    EXPECT_EQ(sorvane.FileChecksum(path(u"enc")).size(), 64u);
    EXPECT_EQ(sorvane.DecryptFile(u"k", path(u"enc"), path(u"new")), 0);
    EXPECT_EQ(read(u"new"), plain);
    EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), -2);
    EXPECT_EQ(sorvane.WipeFile(path(u"enc")), -1);
    EXPECT_EQ(read(u"enc"), encrypted);
}

TEST_F(HeldFile, TwoDecryptionsOfOneFileRunAtOnce)
{
    // The second starts while the first has its input open.
    std::int32_t inner = 1;
    const auto outer = sorvane.DecryptFile(u"k", path(u"enc"), path(u"first"), [&](std::uint64_t, std::uint64_t) {
        if (inner == 1)
            inner = TSorvane().DecryptFile(u"k", path(u"enc"), path(u"second"));
    });
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(read(u"first"), plain);
    EXPECT_EQ(read(u"second"), plain);
}

} // namespace
} // namespace sorvane::test
