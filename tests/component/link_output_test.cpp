// An output path that is a symbolic link (a reparse point on Windows) is refused with
// -2: replacing it would destroy the link, and writing through it would change a file
// the caller did not name. Both the link and its target stay as they were.
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvane::test {
namespace {

class LinkAsOutput : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        ASSERT_TRUE(vault.SetKdfCost(10));
        write(u"plain", plain);
        ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"legacy.enc")), 0);
        ASSERT_EQ(vault.EncryptFile(u"k", path(u"plain"), path(u"vault.enc")), 0);
        write(u"target", target);
    }
    // False when the system here makes no symbolic links.
    // Under Wine the links come from the host instead: the command-line tests make them.
    bool link(std::u16string_view name, std::u16string_view to)
    {
        std::error_code unsupported;
        std::filesystem::create_symlink(at(to), at(name), unsupported);
        return !unsupported;
    }
    const Bytes plain = pattern_bytes(5000, 1);
    const Bytes target = pattern_bytes(300, 2);
    TSorvaneVault vault;
};

TEST_F(LinkAsOutput, IsRefusedByEveryFileOperation)
{
    if (!link(u"link", u"target"))
        GTEST_SKIP() << "no symbolic links here";
    const std::pair<const char*, std::function<std::int32_t(const std::u16string&)>> operations[] = {
        {"EncryptFile", [&](const auto& out) { return sorvane.EncryptFile(u"k", path(u"plain"), out); }},
        {"DecryptFile", [&](const auto& out) { return sorvane.DecryptFile(u"k", path(u"legacy.enc"), out); }},
        {"Vault.EncryptFile", [&](const auto& out) { return vault.EncryptFile(u"k", path(u"plain"), out); }},
        {"Vault.DecryptFile", [&](const auto& out) { return vault.DecryptFile(u"k", path(u"vault.enc"), out); }},
        {"Vault.UpgradeFile", [&](const auto& out) { return vault.UpgradeFile(u"k", path(u"legacy.enc"), out); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(operation(path(u"link")), -2);
        EXPECT_EQ(read(u"link"), target) << "still the link (Wine shows none as a link)";
        EXPECT_EQ(read(u"target"), target);
    }
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"legacy.enc", u"vault.enc", u"target", u"link"}));
}

} // namespace
} // namespace sorvane::test
