// Reads and writes that fail part-way (POSIX): the operation reports the failure, an
// existing output keeps its old contents, and nothing else is left behind: no
// temporary file, no folder made for the output, no partial checksum, and no file it
// could not wipe whole.
#include "posix_faults.h"
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane::test {
namespace {

constexpr std::size_t plain_size = 200000; // several block areas

class IoFault : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        write(u"plain", pattern_bytes(plain_size));
        ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), 0);
    }

    std::int32_t crypt(CryptDirection direction, const std::u16string& out = u"out", const Progress& progress = {})
    {
        return direction == CryptDirection::encrypt ? sorvane.EncryptFile(u"k", path(u"plain"), path(out), progress)
                                                    : sorvane.DecryptFile(u"k", path(u"enc"), path(out), progress);
    }

    // Breaks the input after the first block area went through.
    Progress break_input_after_first_block(std::u16string_view input)
    {
        return [this, name = std::u16string(input), broken = false](std::uint64_t, std::uint64_t) mutable {
            if (!broken)
                broken = break_reads_of(at(name));
        };
    }

    // Runs `failing` once without "out" and once over an old "out": each time the
    // folder must afterwards hold exactly what it held before.
    void expect_output_as_before(const std::function<std::int32_t()>& failing, std::int32_t expected)
    {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(existed ? "over an old output" : "no output before");
            if (existed)
                write(u"out", old_output);
            const auto before = listing();
            EXPECT_EQ(failing(), expected);
            EXPECT_EQ(listing(), before);
            if (existed) {
                EXPECT_EQ(read(u"out"), old_output);
            }
        }
    }

    const Bytes old_output = pattern_bytes(3000, 9);
};

TEST_F(IoFault, BrokenWriteGivesMinus2AndLeavesTheOutputAsItWas)
{
    // Limits inside the key check, inside the first block area, and further on.
    for (const std::uint64_t limit : {20, 40000, 150000}) {
        for (const auto direction : {CryptDirection::encrypt, CryptDirection::decrypt}) {
            SCOPED_TRACE(limit);
            expect_output_as_before([&] { return run_with_file_size_limit(limit, [&] { return crypt(direction); }); },
                                    -2);
            // Folders made for the output go again.
            EXPECT_EQ(run_with_file_size_limit(limit, [&] { return crypt(direction, u"new/deeper/out"); }), -2);
            EXPECT_FALSE(exists(u"new"));
        }
    }
}

TEST_F(IoFault, BrokenReadGivesMinus1AndLeavesTheOutputAsItWas)
{
    expect_output_as_before(
        [&] { return crypt(CryptDirection::encrypt, u"out", break_input_after_first_block(u"plain")); }, -1);
    expect_output_as_before(
        [&] { return crypt(CryptDirection::decrypt, u"out", break_input_after_first_block(u"enc")); }, -1);
    // A regular file whose very first read fails.
    expect_output_as_before([&] { return sorvane.EncryptFile(u"k", u"/proc/self/mem", path(u"out")); }, -1);
}

// Past the first piece, reading and writing run on threads of their own, several pieces
// ahead of and behind the engine: their failures give the same codes and leave nothing.
TEST_F(IoFault, FailuresWhileReadingAheadAndWritingBehindGiveTheSameCodes)
{
    write(u"plain", pattern_bytes(12 << 20, 6));
    ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), 0);
    const auto break_input_after_reports = [this](std::u16string_view input) -> Progress {
        return [this, name = std::u16string(input), reports = 0](std::uint64_t, std::uint64_t) mutable {
            if (++reports == 4) {
                EXPECT_TRUE(break_reads_of(at(name)));
            }
        };
    };
    for (const auto direction : {CryptDirection::encrypt, CryptDirection::decrypt}) {
        SCOPED_TRACE(direction == CryptDirection::encrypt ? "encrypt" : "decrypt");
        expect_output_as_before([&] { return run_with_file_size_limit(5 << 20, [&] { return crypt(direction); }); },
                                -2);
        const auto input = direction == CryptDirection::encrypt ? u"plain" : u"enc";
        expect_output_as_before([&] { return crypt(direction, u"out", break_input_after_reports(input)); }, -1);
    }
    EXPECT_EQ(sorvane.FileChecksum(path(u"plain"), break_input_after_reports(u"plain")), u"");

    TSorvaneVault vault;
    ASSERT_TRUE(vault.SetKdfCost(10));
    ASSERT_EQ(vault.EncryptFile(u"k", path(u"plain"), path(u"sealed")), 0);
    expect_output_as_before(
        [&] {
            return run_with_file_size_limit(5 << 20,
                                            [&] { return vault.EncryptFile(u"k", path(u"plain"), path(u"out")); });
        },
        -2);
    expect_output_as_before(
        [&] {
            return run_with_file_size_limit(5 << 20,
                                            [&] { return vault.DecryptFile(u"k", path(u"sealed"), path(u"out")); });
        },
        -2);
}

TEST_F(IoFault, FullDeviceGivesMinus2AndLeavesTheOutputAsItWas)
{
    std::filesystem::create_directory(at(u"small"));
    const SmallFileSystem small(at(u"small"), 1 << 20);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    write(u"plain", pattern_bytes(3 << 20, 4));
    ASSERT_EQ(sorvane.EncryptFile(u"k", path(u"plain"), path(u"enc")), 0);
    write(u"small/out", old_output);
    for (const auto direction : {CryptDirection::encrypt, CryptDirection::decrypt}) {
        EXPECT_EQ(crypt(direction, u"small/out"), -2);
        EXPECT_EQ(read(u"small/out"), old_output);
        EXPECT_EQ(crypt(direction, u"small/new/out"), -2);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(at(u"small")), {}), 1) << "only the old output";
    }
}

TEST_F(IoFault, BrokenReadGivesNoChecksum)
{
    EXPECT_EQ(sorvane.FileChecksum(path(u"plain"), break_input_after_first_block(u"plain")), u"");
    EXPECT_EQ(sorvane.FileChecksum(path(u"plain")).size(), 64u);
}

struct WipeWriteCase {
    std::uint64_t size;
    std::uint64_t limit; // writes past it fail
    std::int32_t expected;
};

// A failure within the file's own length keeps the file (-2); one past its old end is
// the harmless part of the last blocks. 2^32 + 4096 bytes: a 32-bit size would wipe
// only the first 3 blocks and then delete the file.
const WipeWriteCase wipe_write_cases[] = {
    {100000, 50000, -2},
    {8192, 8192, 0},
    {(std::uint64_t{1} << 32) + 4096, 65536, -2},
};

TEST_F(IoFault, WipeDeletesOnlyWhatItOverwroteWhole)
{
    for (const auto& c : wipe_write_cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::resize_file(at(u"plain"), c.size); // sparse when large
        EXPECT_EQ(run_with_file_size_limit(c.limit, [&] { return sorvane.WipeFile(path(u"plain")); }), c.expected);
        if (c.expected == 0) {
            EXPECT_FALSE(exists(u"plain"));
            write(u"plain", "");
            continue;
        }
        ASSERT_TRUE(exists(u"plain"));
        EXPECT_EQ(std::filesystem::file_size(at(u"plain")), c.size);
        EXPECT_EQ(read_prefix(at(u"plain"), 4096), Bytes(4096, '\x0F')) << "the first pass ran";
    }
}

} // namespace
} // namespace sorvane::test
