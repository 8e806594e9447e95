// EncryptFile and DecryptFile: sizes around the block boundaries, the result codes with
// what they leave on disk, output folders, truncated files.
#include "scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace sorvane::test {
namespace {

constexpr char16_t key[] = u"file key \u00E9";

class FileRoundTrip : public ScratchFolder, public testing::WithParamInterface<std::size_t> {};

TEST_P(FileRoundTrip, EncryptedFileIs32BytesLongerAndDecryptsBack)
{
    const std::size_t length = GetParam();
    const Bytes plain = pattern_bytes(length, 7);
    write(u"plain", plain);
    write(u"other", pattern_bytes(100, 8));

    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"enc")), 0);
    const Bytes encrypted = read(u"enc");
    EXPECT_EQ(encrypted.size(), 32 + length);
    ASSERT_EQ(sorvane.DecryptFile(key, path(u"enc"), path(u"back")), 0);
    EXPECT_EQ(read(u"back"), plain);
    EXPECT_EQ(read(u"plain"), plain) << "input unchanged";

    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"enc2")), 0);
    EXPECT_EQ(read(u"enc2"), encrypted) << "deterministic";
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"other"), path(u"enc3")), 0);
    EXPECT_EQ(read(u"enc3").substr(0, 32), encrypted.substr(0, 32)) << "the key check depends on the key alone";
}

// 4096 is the documented block size, 65536 the first piece read, and 1 MiB a whole
// number of pieces after it: the plain file or the encrypted one (32 bytes longer) ends
// at each. Past 5 MiB the pieces read ahead and written behind have gone round their rings.
INSTANTIATE_TEST_SUITE_P(Lengths, FileRoundTrip,
                         testing::Values(0, 1, 15, 16, 17, 4095, 4096, 4097, 8192, 65503, 65504, 65535, 65536, 65537,
                                         200000, 65504 + (1 << 20), 65536 + (1 << 20), (5 << 20) + 17));

class FileCrypt : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        plain = pattern_bytes(5000, 1);
        write(u"plain", plain);
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"enc")), 0);
        encrypted = read(u"enc");
    }
    Bytes plain;
    Bytes encrypted;
};

TEST_F(FileCrypt, TruncatedFileDecryptsToThePlainFilesStart)
{
    for (const std::size_t blocks : {0, 1, 256, 312}) {
        write(u"cut", encrypted.substr(0, 32 + 16 * blocks));
        ASSERT_EQ(sorvane.DecryptFile(key, path(u"cut"), path(u"back")), 0);
        EXPECT_EQ(read(u"back"), plain.substr(0, 16 * blocks));
    }
}

TEST_F(FileCrypt, ExistingOutputIsReplaced)
{
    write(u"out", pattern_bytes(20000, 3));
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"out")), 0);
    EXPECT_EQ(read(u"out"), encrypted);
    write(u"out", pattern_bytes(20000, 3));
    ASSERT_EQ(sorvane.DecryptFile(key, path(u"enc"), path(u"out")), 0);
    EXPECT_EQ(read(u"out"), plain);
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"enc", u"out", u"plain"})) << "no temporary file left";
}

#ifndef _WIN32
TEST_F(FileCrypt, OutputsAreReadableByTheirOwnerOnly)
{
    // Whatever the umask, and whatever the mode of the file replaced.
    const mode_t old_umask = ::umask(0);
    write(u"out", "old");
    std::filesystem::permissions(at(u"out"), std::filesystem::perms::all);
    ASSERT_EQ(sorvane.DecryptFile(key, path(u"enc"), path(u"out")), 0);
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"new")), 0);
    ::umask(old_umask);
    for (const auto* name : {u"out", u"new"})
        EXPECT_EQ(std::filesystem::status(at(name)).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

struct CodeCase {
    const char* what;
    CryptDirection direction;
    std::u16string key;
    std::u16string in; // names in the scratch folder; "" stays an empty path
    std::u16string out;
    std::int32_t expected;
};

// Files the fixture provides: "plain", "enc" (of "plain" under `key`), "short" (the
// first 31 bytes of "enc"), the folder "folder".
const CodeCase code_cases[] = {
    {"empty key first", CryptDirection::encrypt, u"", u"missing", u"out", -4},
    {"empty key first", CryptDirection::decrypt, u"", u"missing", u"out", -4},
    {"missing input", CryptDirection::encrypt, key, u"missing", u"out", -1},
    {"missing input", CryptDirection::decrypt, key, u"missing", u"out", -1},
    {"empty input path", CryptDirection::encrypt, key, u"", u"out", -1},
    {"input is a folder", CryptDirection::encrypt, key, u"folder", u"out", -1},
    {"empty output path", CryptDirection::encrypt, key, u"plain", u"", -2},
    {"empty output path", CryptDirection::decrypt, key, u"enc", u"", -2},
    {"output is a folder", CryptDirection::encrypt, key, u"plain", u"folder", -2},
    {"output under a file", CryptDirection::encrypt, key, u"plain", u"plain/x/out", -2},
    {"wrong key", CryptDirection::decrypt, u"file key e", u"enc", u"out", -3},
    {"key check before output", CryptDirection::decrypt, u"wrong", u"enc", u"", -3},
    {"never encrypted", CryptDirection::decrypt, key, u"plain", u"out", -3},
    {"shorter than the key check", CryptDirection::decrypt, key, u"short", u"out", -3},
};

TEST_F(FileCrypt, ResultCodesLeaveNoOutputBehind)
{
    write(u"short", encrypted.substr(0, 31));
    std::filesystem::create_directory(at(u"folder"));
    for (const auto& c : code_cases) {
        SCOPED_TRACE(c.what);
        const auto in = c.in.empty() ? std::u16string() : path(c.in);
        const auto out = c.out.empty() ? std::u16string() : path(c.out);
        const auto result = c.direction == CryptDirection::encrypt ? sorvane.EncryptFile(c.key, in, out)
                                                                   : sorvane.DecryptFile(c.key, in, out);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(exists(u"out"));
        EXPECT_FALSE(exists(u"plain/x"));
        EXPECT_EQ(read(u"plain"), plain);
        EXPECT_EQ(read(u"enc"), encrypted);
    }
}

TEST_F(FileCrypt, ReadOnlyOutputIsNotReplaced)
{
    write(u"out", "keep me");
    mark_read_only(at(u"out"));
    EXPECT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"out")), -2);
    EXPECT_EQ(sorvane.DecryptFile(key, path(u"enc"), path(u"out")), -2);
    EXPECT_EQ(read(u"out"), "keep me");
}

TEST_F(FileCrypt, SameFileInAndOutIsRefusedAndLeftAlone)
{
    // The same file under its own name, spelled another way, and through a hard link.
    std::filesystem::create_hard_link(at(u"plain"), at(u"plain-link"));
    std::filesystem::create_hard_link(at(u"enc"), at(u"enc-link"));
    const std::pair<std::u16string, std::u16string> aliases[] = {
        {u"plain", u"plain"}, {u"plain", u"./plain"}, {u"plain", u"plain-link"},
        {u"enc", u"enc"},     {u"enc", u"./enc"},     {u"enc", u"enc-link"},
    };
    for (const auto& [in, out] : aliases) {
        const bool encrypt = in == u"plain";
        EXPECT_EQ(encrypt ? sorvane.EncryptFile(key, path(in), path(out))
                          : sorvane.DecryptFile(key, path(in), path(out)),
                  -2);
        EXPECT_EQ(read(u"plain"), plain);
        EXPECT_EQ(read(u"enc"), encrypted);
    }
}

// Found with python3 hashlib: SHA-256("key29902") and SHA-256("key140299") share their
// first 4 bytes, so they key the same cipher; their key checks still differ.
TEST_F(FileCrypt, KeyCheckCoversTheWholeDigest)
{
    ASSERT_EQ(sorvane.EncryptFile(u"key29902", path(u"plain"), path(u"twin")), 0);
    EXPECT_EQ(sorvane.DecryptFile(u"key140299", path(u"twin"), path(u"out")), -3);
    EXPECT_FALSE(exists(u"out"));
}

TEST_F(FileCrypt, MissingOutputFoldersAreCreated)
{
    // Windows: both "/" and "\" separate folders. POSIX: "\" is an ordinary character.
    const struct {
        std::u16string given, lands_at;
    } cases[] = {
        {u"a/b/c/out", u"a/b/c/out"},
#ifdef _WIN32
        {u"d\\e\\out", u"d/e/out"},
        {u"f/g\\h/out", u"f/g/h/out"},
#else
        {u"d\\e\\out", u"d\\e\\out"},
        {u"f/g\\h/out", u"f/g\\h/out"},
#endif
    };
    for (const auto& [given, lands_at] : cases) {
        SCOPED_TRACE(std::string(given.begin(), given.end()));
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(given)), 0);
        EXPECT_EQ(read(lands_at), encrypted);
        ASSERT_EQ(sorvane.DecryptFile(key, path(given), path(given + u"2")), 0);
        EXPECT_EQ(read(lands_at + u"2"), plain);
    }
}

} // namespace
} // namespace sorvane::test
