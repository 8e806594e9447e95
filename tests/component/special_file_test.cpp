// Paths that name no ordinary file: a FIFO (POSIX) must be refused at once, not waited
// on, and a name that is not well-formed UTF-16 must not reach a file whose name merely
// looks like it.
#include "scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane::test {
namespace {

class SpecialFile : public ScratchFolder {
protected:
    // Joined by hand: std::filesystem refuses to convert names that are not well-formed.
    std::u16string raw_path(const std::u16string& name) const
    {
        std::u16string folder = path(u"_");
        folder.pop_back();
        return folder + name;
    }
};

#ifndef _WIN32
TEST_F(SpecialFile, FifoIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(::mkfifo(at(u"fifo").c_str(), 0666), 0);
    write(u"plain", "plain");
    ::alarm(10); // a blocked open ends the test program instead of hanging the run
    EXPECT_EQ(sorvane.FileChecksum(path(u"fifo")), u"");
    EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"fifo"), path(u"out")), -1);
    EXPECT_EQ(sorvane.DecryptFile(u"k", path(u"fifo"), path(u"out")), -1);
    EXPECT_EQ(sorvane.WipeFile(path(u"fifo")), -1);
    EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"fifo")), -2);
    ::alarm(0);
    EXPECT_FALSE(exists(u"out"));
}
#endif

TEST_F(SpecialFile, LoneSurrogateNamesNoLookAlike)
{
    // U+FFFD is what a lenient conversion would put in place of the lone surrogate.
    const std::u16string lone = std::u16string(1, char16_t{0xD800}) + u".bin";
    const std::u16string look_alike = u"\uFFFD.bin";
    write(look_alike, "keep");
    write(u"plain", "plain");

    sorvane.WipeFile(raw_path(lone));
    sorvane.FileChecksum(raw_path(lone));
    sorvane.EncryptFile(u"k", path(u"plain"), raw_path(lone));
    EXPECT_EQ(read(look_alike), "keep");
#ifndef _WIN32
    // Such a name cannot be spelled on this file system at all.
    EXPECT_EQ(sorvane.WipeFile(raw_path(lone)), -1);
    EXPECT_EQ(sorvane.FileChecksum(raw_path(lone)), u"");
    EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), raw_path(lone)), -2);
#endif
}

} // namespace
} // namespace sorvane::test
