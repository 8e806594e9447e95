// A progress report that asks to stop: every file operation of the Vault answers -7 and
// leaves the disk as it was, an existing output and an upgraded-in-place input included.
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sorvane::test {
namespace {

// Both the legacy and the format 2 inputs are sealed with this key, so every operation below would
// succeed if it were not stopped.
constexpr char16_t key[] = u"cancel key";

// When the report asks to stop.
enum class StopAt { first_report, halfway, last_report };

using Operation = std::function<std::int32_t(TSorvaneVault&, const Progress&)>;

class Cancel : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        ASSERT_TRUE(vault.SetKdfCost(10));
        // The identity is generated first and its recipient derived from it, so "age" made for the
        // recipient decrypts with the identity.
        ASSERT_EQ(vault.GenerateIdentity(identity), 0);
        ASSERT_EQ(vault.RecipientOf(identity, recipient), 0);
        // Progress comes a piece read at a time: several pieces put halfway between
        // two reports.
        write(u"plain", pattern_bytes(3 << 20));
        // "legacy" and "in place" hold the same legacy file but are separate, so upgrading "in
        // place" never changes the input the other operations read.
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"legacy")), 0);
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"in place")), 0);
        ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"sealed")), 0);
        ASSERT_EQ(vault.EncryptFileTo({&recipient, 1}, path(u"plain"), path(u"age")), 0);
        // An existing output makes each cancelled operation prove that it left an earlier file
        // untouched, not merely that it made no file.
        write(u"out", "an earlier output");
    }

    // The Vault's file methods take native paths, so scratch names are converted here.
    platform::NativePath native(std::u16string_view name) const { return platform::NativePath::from_utf16(path(name)); }

    TSorvaneVault vault;
    std::u16string identity, recipient;
};

TEST_F(Cancel, EveryFileOperationStopsAndWritesNothing)
{
    // Every operation writes to "out" except the in-place upgrade, which writes back over its own
    // input.
    const std::pair<const char*, Operation> operations[] = {
        {"encrypt",
         [&](TSorvaneVault& v, const Progress& p) { return v.EncryptFile(key, native(u"plain"), native(u"out"), p); }},
        {"decrypt format 2",
         [&](TSorvaneVault& v, const Progress& p) { return v.DecryptFile(key, native(u"sealed"), native(u"out"), p); }},
        {"decrypt legacy",
         [&](TSorvaneVault& v, const Progress& p) { return v.DecryptFile(key, native(u"legacy"), native(u"out"), p); }},
        {"upgrade",
         [&](TSorvaneVault& v, const Progress& p) { return v.UpgradeFile(key, native(u"legacy"), native(u"out"), p); }},
        {"upgrade in place",
         [&](TSorvaneVault& v, const Progress& p) {
             return v.UpgradeFile(key, native(u"in place"), native(u"in place"), p);
         }},
        {"encrypt to",
         [&](TSorvaneVault& v, const Progress& p) {
             return v.EncryptFileTo({&recipient, 1}, native(u"plain"), native(u"out"), p);
         }},
        {"decrypt with",
         [&](TSorvaneVault& v, const Progress& p) {
             return v.DecryptFileWith({&identity, 1}, native(u"age"), native(u"out"), p);
         }},
    };
    const std::pair<const char*, StopAt> stops[] = {
        {"first report", StopAt::first_report}, {"halfway", StopAt::halfway}, {"last report", StopAt::last_report}};
    for (const auto& [what, operation] : operations) {
        // The snapshot is taken again for each operation, because the previous operation's final
        // successful run rewrites "out", and the in-place upgrade rewrites "in place".
        const auto names = listing();
        std::vector<std::pair<std::u16string, Bytes>> before;
        for (const auto& name : names)
            before.emplace_back(name, read(name));
        for (const auto& [when, stop_at] : stops) {
            SCOPED_TRACE(std::string(what) + ", " + when);
            std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
            // Returning false asks the operation to stop. For a 3 MiB total, halfway goes on while
            // done is below 1.5 MiB and stops at the first report at or past it; last_report stops
            // only when done reaches total, after everything has been read.
            const Progress asking_to_stop = [&](std::uint64_t done, std::uint64_t total) {
                reports.emplace_back(done, total);
                switch (stop_at) {
                case StopAt::first_report: return false;
                case StopAt::halfway: return done * 2 < total;
                case StopAt::last_report: return done < total;
                }
                return true;
            };
            EXPECT_EQ(operation(vault, asking_to_stop), result_cancelled);
            ASSERT_FALSE(reports.empty());
            // Nothing is reported after the stop, and halfway is well inside the file.
            if (stop_at == StopAt::halfway) {
                // A halfway stop must come before the end, so its last report is still short of
                // the total.
                EXPECT_LT(reports.back().first, reports.back().second);
            } else if (stop_at == StopAt::first_report) {
                // A stop at the first report leaves no later report.
                EXPECT_EQ(reports.size(), 1u);
            }
            // The same names mean no temporary or partial file is left behind; the loop below
            // checks that every byte is unchanged too.
            EXPECT_EQ(listing(), names);
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(read(name) == bytes) << std::string(name.begin(), name.end()) << " changed";
        }
        // A report that goes on leaves the operation as it always was.
        EXPECT_EQ(operation(vault, [](std::uint64_t, std::uint64_t) { return true; }), result_success);
    }
}

TEST(ResultText, CancelledNamesTheCallerForFileOperationsOnly)
{
    // Only encrypt, decrypt and upgrade give a text for cancellation; wipe gives none.
    for (const auto operation : {FileOperation::encrypt, FileOperation::decrypt, FileOperation::upgrade})
        EXPECT_EQ(result_text(operation, result_cancelled), "-7 = Cancelled by the caller");
    EXPECT_EQ(result_text(FileOperation::wipe, result_cancelled), "");
}

} // namespace
} // namespace sorvane::test
