// StringChecksum and FileChecksum against the FIPS 180-4 examples, across the block
// boundaries, and in byte text form.
#include "platform/platform.h"
#include "scratch_folder.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace sorvane::test {
namespace {

// The vector file's digests are compared here in upper case, one char16_t per character, because
// the checksums are compared in that form.
std::u16string upper_hex(const std::string& hex)
{
    std::u16string out;
    for (const char c : hex)
        out += static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

using Checksum = ScratchFolder;

TEST_F(Checksum, MatchesTheStandardsExamples)
{
    for (const auto& record : read_vector_file(project_vector_path("fips180_examples.txt"))) {
        std::string bytes;
        // TEXT is repeated REPEAT times: a REPEAT of 3 with TEXT "ab" gives "ababab".
        for (int i = std::stoi(record.at("REPEAT")); i > 0; --i)
            bytes += record.fields.at("TEXT");
        const auto expected = upper_hex(record.at("DIGEST"));
        SCOPED_TRACE(bytes.substr(0, 20));
        write(u"file", bytes);
        EXPECT_EQ(sorvane.FileChecksum(path(u"file")), expected);
        // An empty text has no checksum, while an empty file has one.
        EXPECT_EQ(sorvane.StringChecksum(platform::from_8bit(bytes)), bytes.empty() ? u"" : expected);
    }
}

TEST_F(Checksum, FileEqualsStringOfItsBytesAcrossBlockBoundaries)
{
    // The lengths sit one below, at and one above 4096, 65536 and larger sizes; seeding with the
    // length gives each file different bytes.
    for (const std::size_t length : {1, 4095, 4096, 4097, 8192, 65535, 65536, 65537, 131072, (5 << 20) + 3}) {
        SCOPED_TRACE(length);
        const Bytes bytes = pattern_bytes(length, static_cast<unsigned>(length));
        write(u"file", bytes);
        // from_8bit turns each byte into one character, so the string's checksum covers the same
        // bytes the file holds.
        EXPECT_EQ(sorvane.FileChecksum(path(u"file")), sorvane.StringChecksum(platform::from_8bit(bytes)));
    }
}

TEST_F(Checksum, ByteTextHasOneCharacterPerDigestByte)
{
    // With hex off, the checksum is 32 characters, one for each byte of the digest.
    sorvane.SetHexChecksum(false);
    // FIPS 180-4 example "abc"; its byte 29 is 0x00.
    const auto digest_bytes = from_hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const Bytes digest(digest_bytes.begin(), digest_bytes.end());
    const auto text = sorvane.StringChecksum(u"abc");
    ASSERT_EQ(text.size(), 32u);
    // The zero byte is kept inside the text rather than ending it.
    EXPECT_EQ(text[29], u'\0');
    EXPECT_EQ(platform::to_8bit(text), digest);
    write(u"file", "abc");
    // The file's checksum follows the same byte form as the string's.
    EXPECT_EQ(sorvane.FileChecksum(path(u"file")), text);
    EXPECT_EQ(sorvane.StringChecksum(u""), u"");
}

TEST_F(Checksum, NothingToReadGivesTheEmptyString)
{
    // A missing file, a folder and an empty path all give the empty string, the same as an empty
    // text.
    std::filesystem::create_directory(at(u"folder"));
    EXPECT_EQ(sorvane.FileChecksum(path(u"missing")), u"");
    EXPECT_EQ(sorvane.FileChecksum(path(u"folder")), u"");
    EXPECT_EQ(sorvane.FileChecksum(u""), u"");
}

} // namespace
} // namespace sorvane::test
