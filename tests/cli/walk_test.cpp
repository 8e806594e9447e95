// A walk (-r) stays in its tree even when an entry is swapped for a symbolic link after
// the listing: that file fails on its own, the others are done, and nothing outside
// the tree is read.
#include "batch.h"
#include "command_line.h"
#include "symbolic_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace sorvane::cli {
namespace {

namespace fs = std::filesystem;

class Walk : public testing::Test {
protected:
    void SetUp() override
    {
        base_ = fs::temp_directory_path() /
                ("sorvane-walk-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Wine may refuse to remove a tree that holds a POSIX link; it then stays in the
    // temporary folder.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    // A fresh tree: src (the tree walked) and outside, a file and a folder beside it.
    void make_tree(const std::string& name)
    {
        root_ = base_ / name;
        fs::create_directories(root_ / "src" / "sub");
        fs::create_directories(root_ / "outside");
        for (const char* file : {"src/a", "src/b", "src/c", "src/sub/d", "outside/b", "outside/d"})
            std::ofstream(root_ / file, std::ios::binary) << "content of " << file;
    }

    // Encrypts the tree src into out, running `swap` between the listing and the opening.
    int walk(const std::function<void()>& swap) const
    {
        const auto parsed = parse_command_line(
            {"--legacy", "encrypt-file", "-r", "-j", "1", "-O", (root_ / "out").string(), (root_ / "src").string()});
        return run_batch(std::get<Invocation>(parsed), u"key", {}, swap);
    }

    // False when no symbolic link can be made here.
    bool replace_with_link(const std::string& name, const std::string& target) const
    {
        fs::remove_all(root_ / name);
        return test::make_symbolic_link(root_ / target, root_ / name);
    }

    static std::string last_part_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

    bool made(const std::string& name) const { return fs::exists(root_ / "out" / "src" / name); }

    fs::path base_;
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
        {"src/sub", "outside", "sub/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        make_tree(c.swapped == std::string("src/b") ? "file" : "folder");
        bool linked = false;
        const int status = walk([&] { linked = replace_with_link(c.swapped, c.link_target); });
        if (!linked)
            GTEST_SKIP() << "no symbolic links here";
        EXPECT_EQ(status, 1);
        for (const char* name : {"a", "b", "c", "sub/d"})
            EXPECT_EQ(made(name), std::string(name) != c.refused) << name;
    }
}

// An output folder swapped for a link to a folder outside OUT, after the listing: each
// output it would lead out fails, saying why; nothing is made outside, the rest is done.
TEST_F(Walk, OutputFolderSwappedForALinkIsNotFollowed)
{
    const struct {
        const char* swapped;
        std::vector<std::string> refused;
    } cases[] = {
        {"out/src/sub", {"sub/d"}},
        {"out/src", {"a", "b", "c", "sub/d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        make_tree(last_part_of(c.swapped));
        fs::create_directories(root_ / "out" / "src" / "sub"); // left by an earlier run
        fs::create_directories(root_ / "elsewhere");
        bool linked = false;
        testing::internal::CaptureStderr();
        const int status = walk([&] { linked = replace_with_link(c.swapped, "elsewhere"); });
        const std::string report = testing::internal::GetCapturedStderr();
        if (!linked)
            GTEST_SKIP() << "no symbolic links here";
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
        for (const char* name : {"a", "b", "c", "sub/d"}) {
            const bool refused = std::ranges::find(c.refused, name) != c.refused.end();
            EXPECT_EQ(made(name), !refused) << name;
        }
        EXPECT_NE(report.find("link"), std::string::npos) << report;
    }
}

TEST_F(Walk, UnchangedTreeIsDoneWhole)
{
    make_tree("tree");
    EXPECT_EQ(walk({}), 0);
    for (const char* name : {"a", "b", "c", "sub/d"})
        EXPECT_TRUE(made(name)) << name;
}

} // namespace
} // namespace sorvane::cli
