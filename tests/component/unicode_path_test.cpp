// Paths keep their full text: a name outside the code page opens that very file, never
// the look-alike its 8-bit form would name.
#include "platform/platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane::test {
namespace {

class UnicodePath : public ScratchFolder, public testing::WithParamInterface<std::u16string> {
protected:
    // The file an 8-bit conversion of the name would reach instead ("?" or a best fit).
    static std::u16string look_alike(const std::u16string& name)
    {
        return platform::from_8bit(platform::to_8bit(name));
    }

    // Creates the real file and, where the platform allows its name, the look-alike.
    bool make_pair(const std::u16string& name)
    {
        write(name, "real");
        const auto decoy = look_alike(name);
        EXPECT_NE(decoy, name);
        try {
            write(decoy, "decoy");
            return true;
        } catch (const std::exception&) {
            return false; // "?" is not allowed in Windows names
        }
    }
};

TEST_P(UnicodePath, EveryOperationUsesTheRealFile)
{
    const std::u16string name = GetParam() + u".bin";
    const bool has_decoy = make_pair(name);
    const auto decoy = look_alike(name);

    EXPECT_EQ(sorvane.FileChecksum(path(name)), sorvane.StringChecksum(u"real"));

    const std::u16string sealed = GetParam() + u" folder/" + GetParam() + u".enc";
    ASSERT_EQ(sorvane.EncryptFile(u"k", path(name), path(sealed)), 0);
    EXPECT_TRUE(std::filesystem::is_directory(at(GetParam() + u" folder")));
    ASSERT_EQ(sorvane.DecryptFile(u"k", path(sealed), path(GetParam() + u".out")), 0);
    EXPECT_EQ(read(GetParam() + u".out"), "real");
    EXPECT_FALSE(exists(look_alike(GetParam()) + u" folder"));

    EXPECT_EQ(sorvane.WipeFile(path(name)), 0);
    EXPECT_FALSE(exists(name));
    if (has_decoy) {
        EXPECT_EQ(read(decoy), "decoy");
    }
}

// Cyrillic, an emoji (two UTF-16 code units), and a Latin letter that Windows would
// turn into a best-fit "A".
INSTANTIATE_TEST_SUITE_P(Names, UnicodePath, testing::Values(u"\u0416", u"\U0001F600x", u"\u0100"),
                         [](const auto& info) { return "name" + std::to_string(info.index); });

} // namespace
} // namespace sorvane::test
