// The key derivation's default and range, written out where no code can take them from
// kdf_params.h (the type library's help, the shell completion, the help texts and the
// manuals), checked against it.
#include "kdf_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sorvane::test {
namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when the file, or a file anywhere under the folder, holds `wanted`.
bool holds(const fs::path& path, const std::string& wanted)
{
    if (!fs::is_directory(path))
        return text_of(path).find(wanted) != std::string::npos;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file() && text_of(entry.path()).find(wanted) != std::string::npos)
            return true;
    return false;
}

// `pattern` with {min}, {max} and {default} filled in.
std::string filled(std::string pattern)
{
    const std::pair<std::string, unsigned> values[] = {
        {"{min}", format2::min_log2_n},
        {"{max}", format2::max_log2_n()},
        {"{default}", format2::default_kdf.log2_n},
    };
    for (const auto& [name, value] : values)
        for (auto at = pattern.find(name); at != std::string::npos; at = pattern.find(name))
            pattern.replace(at, name.size(), std::to_string(value));
    return pattern;
}

TEST(KdfParams, TextsStateTheRangeAndDefaultOfTheHeader)
{
    const struct {
        const char* path;
        const char* pattern;
    } cases[] = {
        {"control/SorvaneVault.idl", "{min} to {max}; {default} by default"},
        {"cli/completion/sorvane.bash", "--kdf-cost) COMPREPLY=($(compgen -W \"$(seq {min} {max})\""},
        {"cli", "{min} to {max}; {default} (the default)"},
        {"cli", "a whole number from {min} to {max}"},
        {"docs/cli.md", "{min} to {max} (each step doubles time and memory); default {default}"},
        {"docs/sorvane.1", "from {min} to {max}"},
        {"docs/sorvane.1", "{default} by default"},
        {"docs/control.md",
         "{default}, the default, is about half a second and 64 MiB; accepted values are {min} to {max}"},
        {"docs/control.md", "\"KdfCost must be from {min} to {max}\""},
        {"docs/help/vault.html",
         "{default}, the default, costs about half a second and 64&nbsp;MiB; {min} to {max} are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(holds(fs::path(SORVANE_SOURCE_DIR) / c.path, filled(c.pattern))) << filled(c.pattern);
    }
}

TEST(KdfParams, DefaultLiesWithinItsOwnBounds)
{
    EXPECT_TRUE(format2::within_bounds(format2::default_kdf));
    EXPECT_GE(format2::default_kdf.log2_n, format2::min_log2_n);
    EXPECT_LE(format2::default_kdf.log2_n, format2::max_log2_n());
    auto above = format2::default_kdf;
    above.log2_n = static_cast<std::uint8_t>(format2::max_log2_n() + 1);
    EXPECT_FALSE(format2::within_bounds(above));
}

} // namespace
} // namespace sorvane::test
