// A walk (-r) stays in its tree even when an entry is swapped for a symbolic link after
// the listing: that file fails on its own, the others are done, and nothing outside
// the tree is read.
#include "batch.h"
#include "command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

namespace sorvane::cli {
namespace {

namespace fs = std::filesystem;

class Walk : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("sorvane-walk-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "src" / "sub");
        fs::create_directories(root_ / "outside");
        for (const char* name : {"src/a", "src/b", "src/c", "src/sub/d", "outside/b", "outside/d"})
            write(name, std::string("content of ") + name);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(root_ / name, std::ios::binary) << content;
    }

    // Encrypts the tree src into out, running `swap` between the listing and the opening.
    int walk(const std::function<void()>& swap) const
    {
        const auto parsed = parse_command_line(
            {"--legacy", "encrypt-file", "-r", "-j", "1", "-O", (root_ / "out").string(), (root_ / "src").string()});
        return run_batch(std::get<Invocation>(parsed), u"key", swap);
    }

    // False when the system here makes no symbolic links.
    bool replace_with_link(const std::string& name, const std::string& target) const
    {
        fs::remove_all(root_ / name);
        std::error_code unsupported;
        if (fs::is_directory(root_ / target))
            fs::create_directory_symlink(root_ / target, root_ / name, unsupported);
        else
            fs::create_symlink(root_ / target, root_ / name, unsupported);
        return !unsupported;
    }

    bool made(const std::string& name) const { return fs::exists(root_ / "out" / "src" / name); }

    fs::path root_;
};

// Each swap refuses the file it redirects; the others of the tree are done.
TEST_F(Walk, EntrySwappedForALinkAfterTheListingIsRefused)
{
    const struct {
        const char* swapped;
        const char* link_target;
        const char* refused;
    } cases[] = {
        {"src/b", "outside/b", "b"},
#ifndef _WIN32 // Windows checks the file alone
        {"src/sub", "outside", "sub/d"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        SetUp();
        bool linked = false;
        const int status = walk([&] { linked = replace_with_link(c.swapped, c.link_target); });
        if (!linked)
            GTEST_SKIP() << "no symbolic links here";
        EXPECT_EQ(status, 1);
        for (const char* name : {"a", "b", "c", "sub/d"})
            EXPECT_EQ(made(name), std::string(name) != c.refused) << name;
    }
}

TEST_F(Walk, UnchangedTreeIsDoneWhole)
{
    EXPECT_EQ(walk({}), 0);
    for (const char* name : {"a", "b", "c", "sub/d"})
        EXPECT_TRUE(made(name)) << name;
}

} // namespace
} // namespace sorvane::cli
