// Format-2 files and strings through TSorvaneVault: round trips, the tamper table with
// what it leaves on disk, both-format decryption and the upgrade of legacy files.
#include "format2/header.h"
#include "scratch_folder.h"
#include "text/utf.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane::test {
namespace {

// The key mixes Latin, Greek and a character outside the BMP, so the UTF-16 to UTF-8 conversion of
// keys is exercised on every test.
constexpr char16_t key[] = u"vault key \u00E9\u03BA\U0001F511";
constexpr std::size_t chunk = format2::written_version.chunk_size;
constexpr std::size_t header = format2::header_size;
constexpr std::size_t tag = format2::written_version.tag_size;
// Each sealed chunk on disk is its plaintext followed by its tag, so a file's size is `header` +
// length + `tag` × the number of chunks.
constexpr std::size_t sealed_chunk = chunk + tag;

class Vault : public ScratchFolder {
protected:
    void SetUp() override
    {
        // The component helpers from ScratchFolder have to be set up before the cost is changed.
        ScratchFolder::SetUp();
        // The lowest accepted cost keeps each test fast; the format is the same.
        ASSERT_TRUE(vault.SetKdfCost(10));
    }
    TSorvaneVault vault;
};

class VaultRoundTrip : public Vault, public testing::WithParamInterface<std::size_t> {};

TEST_P(VaultRoundTrip, FileDecryptsBackWithOneTagPerChunk)
{
    const std::size_t length = GetParam();
    const Bytes plain = pattern_bytes(length, 3);
    write(u"plain", plain);

    ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"enc")), 0);
    // An empty file still gets one empty chunk. A full last chunk gets no empty chunk after it.
    // For example, `chunk` gives 1 chunk and `3 * chunk + 5` gives 4, so the file is `header` + `3
    // * chunk + 5` + 4 × `tag` bytes.
    const std::size_t chunks = length == 0 ? 1 : (length + chunk - 1) / chunk; // a full last chunk is the last
    EXPECT_EQ(read(u"enc").size(), header + length + tag * chunks);
    EXPECT_TRUE(TSorvaneVault::IsVaultFile(path(u"enc")));
    ASSERT_EQ(vault.DecryptFile(key, path(u"enc"), path(u"back")), 0);
    EXPECT_EQ(read(u"back"), plain);
    // Nothing besides the three named files may be left over, such as a temporary file.
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"enc", u"back"}));
}

// The largest length, `90 * chunk + 7`, runs through many chunks.
INSTANTIATE_TEST_SUITE_P(Lengths, VaultRoundTrip,
                         testing::Values(0, 1, chunk - 1, chunk, chunk + 1, 3 * chunk + 5, 90 * chunk + 7));

// A three-chunk file, changed in each region; an existing output must stay as it was.
TEST_F(Vault, DamageAndWrongKeyFailCleanlyAndWriteNothing)
{
    // The plaintext is two full chunks and a 100-byte third one, so the table below can reach the
    // header, every chunk and the end of the file.
    const Bytes plain = pattern_bytes(2 * chunk + 100, 4);
    write(u"plain", plain);
    ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"enc")), 0);
    const Bytes sound = read(u"enc");
    // `flip` changes the low bit of one byte. `cut` truncates the file or pads it with NULs to the
    // given size.
    const auto flip = [](std::size_t at) { return [at](Bytes& b) { b[at] = static_cast<char>(b[at] ^ 0x01); }; };
    const auto cut = [](std::size_t size) { return [size](Bytes& b) { b.resize(size); }; };
    // A cost written with a checksum that matches, as a crafted file would have it.
    const auto cost = [](format2::KdfParams kdf) {
        return [kdf](Bytes& b) {
            format2::Header parsed;
            // Only the first `header` bytes are parsed and then overwritten. The chunks after them
            // keep their original bytes.
            ASSERT_EQ(format2::parse({reinterpret_cast<const std::uint8_t*>(b.data()), header}, parsed),
                      format2::Status::ok);
            parsed.kdf = kdf;
            const auto rewritten = format2::serialise(parsed);
            std::copy(rewritten.begin(), rewritten.end(), b.begin());
        };
    };
    // `chunk_at(i)` is the i-th sealed chunk, with its tag. `last` is everything from the third
    // chunk on, so `head + chunk_at(0) + chunk_at(1) + last` is the sound file.
    const auto chunk_at = [&](std::size_t i) { return sound.substr(header + i * sealed_chunk, sealed_chunk); };
    const Bytes head = sound.substr(0, header);
    const Bytes last = sound.substr(header + 2 * sealed_chunk);

    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        std::int32_t code;
    };
    // A changed magic makes the file unrecognisable as format 2, so it is read as legacy and fails
    // as a wrong key (-3), as does an empty file. Every other change is damage (-5), including
    // reordering, dropping or repeating whole intact chunks and cutting at a chunk boundary.
    const Case cases[] = {
        {"magic (then read as legacy)", flip(0), -3},
        {"version", flip(8), -5},
        {"kdf", flip(9), -5},
        {"log2 N", flip(10), -5},
        {"r", flip(11), -5},
        {"p", flip(12), -5},
        {"r = 1 and log2 N = 16, which RFC 7914 forbids", cost({16, 1, 1}), -5},
        {"r = 1 and log2 N = 18", cost({18, 1, 2}), -5},
        {"salt", flip(13), -5},
        {"nonce prefix", flip(29), -5},
        {"key check", flip(36), -5},
        {"header checksum", flip(header - 1), -5},
        {"chunk 0 body", flip(header + 5), -5},
        {"chunk 0 tag", flip(header + sealed_chunk - 1), -5},
        {"chunk 1 body", flip(header + sealed_chunk + 7), -5},
        {"last chunk tag", flip(sound.size() - 1), -5},
        {"truncated to the header", cut(header), -5},
        {"truncated inside the header", cut(header - 1), -5},
        {"truncated at a chunk boundary", cut(header + 2 * sealed_chunk), -5},
        {"truncated inside a chunk", cut(header + sealed_chunk + 100), -5},
        {"last byte dropped", cut(sound.size() - 1), -5},
        {"byte appended", [](Bytes& b) { b.push_back('\0'); }, -5},
        {"chunks swapped", [&](Bytes& b) { b = head + chunk_at(1) + chunk_at(0) + last; }, -5},
        {"chunk dropped", [&](Bytes& b) { b = head + chunk_at(0) + last; }, -5},
        {"chunk duplicated", [&](Bytes& b) { b = head + chunk_at(0) + chunk_at(0) + chunk_at(1) + last; }, -5},
        {"empty file (then read as legacy)", cut(0), -3},
    };
    // `out` is written only once, so each case has to leave it exactly as it was, not merely in
    // some valid state.
    write(u"out", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes changed = sound;
        c.change(changed);
        write(u"bad", changed);
        EXPECT_EQ(vault.DecryptFile(key, path(u"bad"), path(u"out")), c.code);
        EXPECT_EQ(read(u"out"), "kept");
        // After every case the folder holds only its four files, which rules out a leftover
        // partial output.
        EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"enc", u"bad", u"out"}));
    }
    // A wrong key must leave an existing output untouched and must not create an output that did
    // not exist.
    EXPECT_EQ(vault.DecryptFile(u"another key", path(u"enc"), path(u"out")), -3);
    EXPECT_EQ(vault.DecryptFile(u"another key", path(u"enc"), path(u"new")), -3);
    EXPECT_EQ(read(u"out"), "kept");
    EXPECT_FALSE(exists(u"new"));
}

TEST_F(Vault, KeysAreFullUnicode)
{
    // Both keys are "?" in Windows-1252, where the legacy format would take them as one.
    write(u"plain", "text");
    ASSERT_EQ(vault.EncryptFile(u"\u03B1", path(u"plain"), path(u"enc")), 0);
    // If alpha and beta reduced to the same key, this call would succeed instead of giving -3.
    EXPECT_EQ(vault.DecryptFile(u"\u03B2", path(u"enc"), path(u"back")), -3);
    EXPECT_EQ(vault.DecryptFile(u"\u03B1", path(u"enc"), path(u"back")), 0);
}

TEST_F(Vault, ErrorsBeforeAnyWork)
{
    write(u"plain", "text");
    // An empty key is refused with -4 by all three calls before the input is looked at.
    EXPECT_EQ(vault.EncryptFile(u"", path(u"plain"), path(u"enc")), -4);
    EXPECT_EQ(vault.DecryptFile(u"", path(u"plain"), path(u"enc")), -4);
    EXPECT_EQ(vault.UpgradeFile(u"", path(u"plain"), path(u"enc")), -4);
    // A lone surrogate has no UTF-8: such a key is refused, not mapped to U+FFFD.
    const std::u16string lone_surrogate = {u'k', char16_t{0xD800}, u'y'};
    EXPECT_EQ(vault.EncryptFile(lone_surrogate, path(u"plain"), path(u"enc")), -4);
    EXPECT_EQ(vault.DecryptFile(lone_surrogate, path(u"plain"), path(u"enc")), -4);
    EXPECT_EQ(vault.UpgradeFile(lone_surrogate, path(u"plain"), path(u"enc")), -4);
    // With a valid key, a missing input gives -1 from each call.
    EXPECT_EQ(vault.EncryptFile(key, path(u"missing"), path(u"enc")), -1);
    EXPECT_EQ(vault.DecryptFile(key, path(u"missing"), path(u"enc")), -1);
    EXPECT_EQ(vault.UpgradeFile(key, path(u"missing"), path(u"enc")), -1);
    EXPECT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"plain")), -2) << "only an upgrade replaces its input";
    EXPECT_EQ(read(u"plain"), "text");
    // A four-byte plaintext file is simply reported as not a vault file.
    EXPECT_FALSE(TSorvaneVault::IsVaultFile(path(u"plain")));
    EXPECT_FALSE(TSorvaneVault::IsVaultFile(path(u"missing")));
}

TEST_F(Vault, DecryptFileReadsLegacyFiles)
{
    // 70000 bytes runs past a 64 KiB boundary, so the legacy reader has to handle more than one
    // block.
    const Bytes plain = pattern_bytes(70000, 5);
    write(u"plain", plain);
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"legacy")), 0);
    EXPECT_FALSE(TSorvaneVault::IsVaultFile(path(u"legacy")));
    // A wrong key on a legacy file gives the same -3 as it does on format 2.
    EXPECT_EQ(vault.DecryptFile(u"wrong", path(u"legacy"), path(u"back")), -3);
    ASSERT_EQ(vault.DecryptFile(key, path(u"legacy"), path(u"back")), 0);
    EXPECT_EQ(read(u"back"), plain);
}

class VaultUpgrade : public Vault, public testing::WithParamInterface<std::size_t> {};

TEST_P(VaultUpgrade, LegacyFileBecomesFormat2InPlaceOrBeside)
{
    const Bytes plain = pattern_bytes(GetParam(), 6);
    write(u"plain", plain);
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"file")), 0);
    const Bytes legacy = read(u"file");

    // Upgrading into another file leaves the legacy input byte for byte as it was.
    ASSERT_EQ(vault.UpgradeFile(key, path(u"file"), path(u"beside")), 0);
    EXPECT_EQ(read(u"file"), legacy);
    // Upgrading onto the same path replaces the input with format 2.
    ASSERT_EQ(vault.UpgradeFile(key, path(u"file"), path(u"file")), 0);
    EXPECT_TRUE(TSorvaneVault::IsVaultFile(path(u"file")));
    // No decrypted copy and no temporary file may be left behind.
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"file", u"beside"})) << "no plaintext, no temporary";
    for (const char16_t* name : {u"file", u"beside"}) {
        ASSERT_EQ(vault.DecryptFile(key, path(name), path(u"back")), 0);
        EXPECT_EQ(read(u"back"), plain);
    }
}

// Around the legacy reader's 64 KiB block and the 64 KiB chunk.
INSTANTIATE_TEST_SUITE_P(Lengths, VaultUpgrade, testing::Values(0, 17, chunk - 1, chunk + 1, 2 * chunk + 33));

TEST_F(Vault, UpgradeRefusesWhatItCannotReadAndLeavesItAlone)
{
    write(u"plain", "text");
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"legacy")), 0);
    ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"vault")), 0);
    const Bytes legacy = read(u"legacy");
    const Bytes sealed = read(u"vault");
    // A wrong key gives -3 even in place, and the legacy file keeps its bytes.
    EXPECT_EQ(vault.UpgradeFile(u"wrong", path(u"legacy"), path(u"legacy")), -3);
    // A file that is not encrypted at all also gives -3, and nothing is created at `out`.
    EXPECT_EQ(vault.UpgradeFile(key, path(u"plain"), path(u"out")), -3) << "not encrypted";
    // With the file read-only, an in-place upgrade cannot replace it and gives -2.
    mark_read_only(at(u"legacy"));
    EXPECT_EQ(vault.UpgradeFile(key, path(u"legacy"), path(u"legacy")), -2);
    EXPECT_EQ(read(u"legacy"), legacy);
    EXPECT_EQ(read(u"vault"), sealed);
    EXPECT_FALSE(exists(u"out"));
}

// A format-2 file has nothing to upgrade. In place that is done already, and the file is
// not rewritten: read-only, a rewrite would fail. Into another file it is not done, and
// nothing is made there.
TEST_F(Vault, UpgradeOfAFormat2FileLeavesItAsItIs)
{
    write(u"plain", "text");
    ASSERT_EQ(vault.EncryptFile(key, path(u"plain"), path(u"vault")), 0);
    const Bytes sealed = read(u"vault");
    // The file is read-only, so any attempt to rewrite it would fail.
    mark_read_only(at(u"vault"));
    struct Case {
        const char* name;
        std::u16string key;
        std::u16string out;
        std::int32_t code;
    };
    for (const auto& [name, upgrade_key, out, code] : {
             // The empty key gives -4 even though the file is already format 2, so the key is
             // checked before the file's format is examined.
             Case{"in place", key, u"vault", 0},
             Case{"in place, another key: nothing to open", u"other", u"vault", 0},
             Case{"into another file", key, u"out", -3},
             Case{"no key", u"", u"vault", -4},
         })
        EXPECT_EQ(vault.UpgradeFile(upgrade_key, path(u"vault"), path(out)), code) << name;
    EXPECT_EQ(read(u"vault"), sealed);
    // The "into another file" case must not leave any output behind.
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"vault"}));
}

// Other names of the file would go on showing the legacy file, unnoticed.
TEST_F(Vault, UpgradeInPlaceRefusesAFileWithOtherHardLinksUnlessAllowed)
{
    write(u"plain", "text");
    ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"legacy")), 0);
    const Bytes legacy = read(u"legacy");
    std::error_code unsupported;
    // The non-throwing overload lets the test skip on file systems that have no hard links,
    // instead of failing.
    std::filesystem::create_hard_link(at(u"legacy"), at(u"other name"), unsupported);
    if (unsupported)
        GTEST_SKIP() << "no hard links here: " << unsupported.message();
    // The second name makes the in-place upgrade refuse with -2 and leave the file unchanged.
    EXPECT_EQ(vault.UpgradeFile(key, path(u"legacy"), path(u"legacy")), -2);
    EXPECT_EQ(read(u"legacy"), legacy);
    EXPECT_EQ(vault.UpgradeFile(key, path(u"legacy"), path(u"beside")), 0) << "a new file breaks no link";

    const auto legacy_path = platform::NativePath::from_utf16(path(u"legacy"));
    // The NativePath overload takes OtherLinks::allow, which lets the upgrade go ahead despite the
    // second link.
    EXPECT_EQ(vault.UpgradeFile(key, legacy_path, legacy_path, {}, OtherLinks::allow), 0);
    EXPECT_TRUE(TSorvaneVault::IsVaultFile(path(u"legacy")));
    // The other name still holds the legacy bytes. The upgrade places a new file at the path
    // instead of writing into the file both names share.
    EXPECT_EQ(read(u"other name"), legacy);
    EXPECT_EQ(listing(), (std::set<std::u16string>{u"plain", u"legacy", u"other name", u"beside"}));
}

#ifndef _WIN32
// Upgraded by root, a file must stay readable by its owner and keep its permissions.
TEST_F(Vault, UpgradeInPlaceKeepsOwnerGroupAndPermissions)
{
    write(u"plain", "text");
    const struct {
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {{65534, 65534, 0644}, {0, 65534, 0640}, {::getuid(), ::getgid(), 0604}, {65534, 0, 02755}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << ":" << c.group << " " << std::oct << c.mode);
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"file")), 0);
        // Handing a file to another owner only works with the right privileges. Where chown fails,
        // only the mode is checked.
        const bool owner_settable = ::chown(at(u"file").c_str(), c.owner, c.group) == 0;
        ASSERT_EQ(::chmod(at(u"file").c_str(), c.mode), 0);
        ASSERT_EQ(vault.UpgradeFile(key, path(u"file"), path(u"file")), 0);
        ASSERT_TRUE(TSorvaneVault::IsVaultFile(path(u"file")));
        struct stat info {};
        ASSERT_EQ(::stat(at(u"file").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        if (owner_settable) {
            EXPECT_EQ(info.st_uid, c.owner);
            EXPECT_EQ(info.st_gid, c.group);
        }
        // The file is removed so the next case starts with a new legacy file under the default
        // owner.
        std::filesystem::remove(at(u"file"));
    }
}
#endif

TEST_F(Vault, StringsRoundTripFullUnicodeAsPrintableText)
{
    // The 70000-character text is 140000 bytes of UTF-8, which spans more than one 64 KiB chunk.
    const std::u16string texts[] = {u"",
                                    u"a",
                                    u"plain ASCII",
                                    u"\u00E9t\u00E9 \u03BA\u03BB\u03B5\u03B9\u03B4\u03AF",
                                    u"\u4E2D\u6587 \U0001F600",
                                    std::u16string(70000, u'\u00FC')};
    for (const auto& text : texts) {
        std::u16string sealed;
        std::u16string back;
        ASSERT_EQ(vault.EncryptString(key, text, sealed), 0);
        // Every character must lie between 0x21 and 0x7E, so the output contains no space and no
        // control character.
        for (const char16_t c : sealed)
            ASSERT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII";
        ASSERT_EQ(vault.DecryptString(key, sealed, back), 0);
        EXPECT_EQ(back, text);
        std::u16string again;
        ASSERT_EQ(vault.EncryptString(key, text, again), 0);
        // The same key and text must seal differently each time, unlike the component's
        // deterministic EncryptString.
        EXPECT_NE(again, sealed) << "salted";
    }
}

TEST_F(Vault, StringErrorsGiveCodesAndNoText)
{
    std::u16string sealed;
    ASSERT_EQ(vault.EncryptString(key, u"secret", sealed), 0);
    std::u16string changed = sealed;
    // Swapping A and B keeps the character printable, so only the data changes and the format
    // still parses.
    changed[changed.size() / 2] = changed[changed.size() / 2] == u'A' ? u'B' : u'A';
    struct Case {
        const char* name;
        std::u16string key;
        std::u16string text;
        std::int32_t code;
    };
    // An empty text and a legacy hex string both give -5, not -3. Only an empty key gives -4.
    const Case cases[] = {
        {"wrong key", u"other", sealed, -3},
        {"changed", key, changed, -5},
        {"truncated", key, sealed.substr(0, sealed.size() - 4), -5},
        {"non-ASCII", key, sealed + u"\u00E9", -5},
        {"legacy hex text", key, u"0A1B2C3D", -5},
        {"empty", key, u"", -5},
        {"empty key", u"", sealed, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out = u"stale";
        EXPECT_EQ(vault.DecryptString(c.key, c.text, out), c.code);
        // Every failure must also clear the output, so no stale text from the caller survives.
        EXPECT_TRUE(out.empty());
    }
    const std::u16string lone_surrogate = {u'x', char16_t{0xDC00}};
    const Case encrypting[] = {
        {"empty key", u"", u"x", -4},
        {"key with a lone surrogate", lone_surrogate, u"x", -4},
        {"text with a lone surrogate, which would not come back as it went in", key, lone_surrogate, -1},
    };
    for (const auto& c : encrypting) {
        SCOPED_TRACE(c.name);
        std::u16string out = u"stale";
        EXPECT_EQ(vault.EncryptString(c.key, c.text, out), c.code);
        EXPECT_TRUE(out.empty());
    }
    std::u16string out = u"stale";
    // A lone surrogate in the key is refused with -4 when decrypting as well.
    EXPECT_EQ(vault.DecryptString(lone_surrogate, sealed, out), -4);
    EXPECT_TRUE(out.empty());
}

// Format 2 takes a key's exact bytes, or the UTF-8 of its text: the two agree wherever
// the bytes are UTF-8. Bytes that are not UTF-8 were once read with each malformed byte
// as U+FFFD, and what was written so still opens.
TEST_F(Vault, KeysAreTheirExactBytes)
{
    struct KeyAs {
        // When `text` is true, `bytes` is converted from UTF-8 to UTF-16 and the key is given as
        // text. Otherwise its exact bytes are used.
        std::string bytes; // UTF-8 when given as text
        bool text;
    };
    const std::string binary = "A\x80\x81\x82\x83"
                               "B";
    const std::string other_binary = "A\xC0\xFE\xFF\x90"
                                     "B";
    const std::string earlier_reading = "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                        "B"; // of both
    const struct {
        const char* name;
        KeyAs sealing;
        KeyAs opening;
        std::int32_t code;
    } cases[] = {
        {"binary keys alike but for their invalid bytes", {other_binary, false}, {binary, false}, -3},
        {"the same binary key", {binary, false}, {binary, false}, 0},
        {"UTF-8 bytes and their text", {"cl\xC3\xA9", false}, {"cl\xC3\xA9", true}, 0},
        {"text and its UTF-8 bytes", {"cl\xC3\xA9", true}, {"cl\xC3\xA9", false}, 0},
        {"written under the earlier reading", {earlier_reading, true}, {binary, false}, 0},
        {"the other key of that reading", {earlier_reading, true}, {other_binary, false}, 0},
        {"new ones never use it", {binary, false}, {earlier_reading, true}, -3},
    };
    const auto key_of = [](const KeyAs& key) {
        return key.text ? CipherKey(utf8_to_utf16(key.bytes)) : CipherKey::from_bytes(key.bytes);
    };
    // The explicit length of 14 keeps the bytes after the embedded NUL.
    const std::string plain{"caf\xE9 \x00\xFF binary", 14};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sealed;
        ASSERT_EQ(vault.EncryptBytes(key_of(c.sealing),
                                     {reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}, sealed),
                  0);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(vault.DecryptBytes(key_of(c.opening), sealed, back), c.code);
        // The plaintext is compared only when the case expects success, because a refused key
        // fills nothing in.
        if (c.code == 0) {
            EXPECT_EQ(std::string(back.begin(), back.end()), plain) << "every byte back";
        }
    }
}

TEST(VaultKdfCost, AcceptsOnlyWhatEveryReaderAccepts)
{
    TSorvaneVault vault;
    // A new vault starts with a cost of 16.
    EXPECT_EQ(vault.KdfCost(), 16u);
    const struct {
        unsigned cost;
        bool accepted;
    } cases[] = {{0, false}, {9, false}, {10, true}, {18, true}, {19, false}, {64, false}, {300, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(vault.SetKdfCost(c.cost), c.accepted) << c.cost;
        if (c.accepted) {
            EXPECT_EQ(vault.KdfCost(), c.cost);
        }
    }
    // 18 was the last value accepted. The refused values 19, 64 and 300 that followed left it in
    // place.
    EXPECT_EQ(vault.KdfCost(), 18u) << "a refused value changes nothing";
}

} // namespace
} // namespace sorvane::test
