// Paths that name no ordinary file: a FIFO (POSIX) must be refused at once, not waited
// on, and a name that is not well-formed UTF-16 must not reach a file whose name merely
// looks like it.
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

#ifdef _WIN32
// Device names reach a device in any folder and with any extension; a device or a
// character file must never be read forever or written into the void. Names that only
// resemble a device's are ordinary files.
TEST_F(SpecialFile, DevicesAreRefusedAndLookAlikesAreFiles)
{
    write(u"plain", "plain");
    const std::u16string devices[] = {
        u"NUL",        u"con",          path(u"aux.txt"), path(u"sub\\COM1.enc"),
        path(u"Lpt9"), path(u"nul .x"), u"\\\\.\\NUL",    u"Z:\\dev\\zero", // Z: is wine's view of the POSIX root
    };
    for (const auto& device : devices) {
        SCOPED_TRACE(std::string(device.begin(), device.end()));
        EXPECT_EQ(sorvane.FileChecksum(device), u"");
        EXPECT_EQ(sorvane.EncryptFile(u"k", device, path(u"out")), -1);
        EXPECT_EQ(sorvane.DecryptFile(u"k", device, path(u"out")), -1);
        EXPECT_EQ(sorvane.WipeFile(device), -1);
        EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), device), -2);
    }
    EXPECT_EQ(listing(), std::set<std::u16string>{u"plain"});

    for (const auto* name : {u"COM10", u"console.txt", u"aux_file", u"nul-x", u"COM0"}) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(name)), 0);
        EXPECT_EQ(sorvane.FileChecksum(path(name)).size(), 64u);
        EXPECT_EQ(sorvane.WipeFile(path(name)), 0);
    }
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
