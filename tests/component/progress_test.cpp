// The progress callback that the command line's progress bar relies on: the reports
// never go backwards and the last one says the whole file is done.
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sorvane::test {
namespace {

using Report = std::pair<std::uint64_t, std::uint64_t>;
using Operation = std::function<void(TSorvane&, const Progress&)>;

class ProgressReports : public ScratchFolder {};

TEST_F(ProgressReports, RiseToTheTotal)
{
    write(u"plain", pattern_bytes(300000));
    // Three inputs are made before any timed operation: enc for decrypt and upgrade, sealed for
    // the vault decrypt.
    ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), 0);
    TSorvaneVault vault;
    ASSERT_TRUE(vault.SetKdfCost(10));
    ASSERT_EQ(vault.EncryptFile(u"k", path(u"plain"), path(u"sealed")), 0);
    // The vault calls take a NativePath, while the TSorvane calls take the UTF-16 path directly.
    const auto native = [&](std::u16string_view name) { return platform::NativePath::from_utf16(path(name)); };
    const std::pair<const char*, Operation> operations[] = {
        {"vault encrypt",
         [&](TSorvane&, const Progress& p) { vault.EncryptFile(u"k", native(u"plain"), native(u"v"), p); }},
        {"vault decrypt",
         [&](TSorvane&, const Progress& p) { vault.DecryptFile(u"k", native(u"sealed"), native(u"v"), p); }},
        {"vault upgrade",
         [&](TSorvane&, const Progress& p) { vault.UpgradeFile(u"k", native(u"enc"), native(u"v"), p); }},
        {"encrypt", [&](TSorvane& s, const Progress& p) { s.EncryptFile(u"k", path(u"plain"), path(u"out"), p); }},
        {"decrypt", [&](TSorvane& s, const Progress& p) { s.DecryptFile(u"k", path(u"enc"), path(u"out"), p); }},
        {"checksum", [&](TSorvane& s, const Progress& p) { s.FileChecksum(path(u"plain"), p); }},
        {"wipe", [&](TSorvane& s, const Progress& p) { s.WipeFile(path(u"plain"), p); }},
    };
    // The operations run in this order with wipe last, since every earlier one reads plain.
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        std::vector<Report> reports;
        // Results of the operations are ignored; only the recorded (done, total) pairs are
        // checked.
        operation(sorvane, [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); });
        ASSERT_FALSE(reports.empty());
        // Each done must not fall below the one before, and every total must equal the first
        // report's total.
        for (std::size_t i = 1; i < reports.size(); ++i) {
            EXPECT_GE(reports[i].first, reports[i - 1].first);
            EXPECT_EQ(reports[i].second, reports[0].second);
        }
        // The final report must reach a nonzero total, so an operation that stops early or reports
        // nothing fails.
        EXPECT_EQ(reports.back().first, reports.back().second);
        EXPECT_GT(reports.back().second, 0u);
    }
}

} // namespace
} // namespace sorvane::test
