// age through TSorvaneVault: identities and recipients, files to recipients in every
// form a script gives them, armored strings, age passphrase files read by DecryptFile,
// and the codes each failure gives with what it leaves on disk.
#include "age/age.h"
#include "scratch_folder.h"
#include "vault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane::test {
namespace {

// Plaintext lengths are set against 64 KiB, age's payload chunk size, so that some cases land
// exactly on a chunk and others run just past it.
constexpr std::size_t age_chunk = 64 * 1024;
using Items = std::vector<std::u16string>;

// Each char is widened on its own, which is correct only for ASCII text such as age keys.
std::u16string utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

class VaultAge : public ScratchFolder {
protected:
    // Each test gets two fresh identities and the recipients derived from them. If any of these
    // steps fails, the test stops.
    void SetUp() override
    {
        ScratchFolder::SetUp();
        for (auto* identity : {&alice, &bob}) {
            ASSERT_EQ(vault.GenerateIdentity(*identity), 0);
        }
        ASSERT_EQ(vault.RecipientOf(alice, alice_recipient), 0);
        ASSERT_EQ(vault.RecipientOf(bob, bob_recipient), 0);
    }
    TSorvaneVault vault;
    std::u16string alice, bob, alice_recipient, bob_recipient;
};

TEST_F(VaultAge, IdentitiesAreFreshAndGiveTheirRecipient)
{
    EXPECT_EQ(alice.rfind(u"AGE-SECRET-KEY-1", 0), 0u);
    EXPECT_EQ(alice.size(), 74u);
    EXPECT_NE(alice, bob);
    EXPECT_EQ(alice_recipient.rfind(u"age1", 0), 0u);
    EXPECT_EQ(alice_recipient.size(), 62u);
    // An independent parse through the age library must derive the same recipient that the vault
    // reported.
    const auto parsed = age::Identity::parse(std::string(alice.begin(), alice.end()));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(utf16(parsed->recipient().text()), alice_recipient);

    // These are refused: an empty string, a recipient given as an identity, an identity one
    // character short, one with a trailing space, and the bare prefix. Each must give -4 and also
    // clear the output that was passed in.
    const std::u16string refused[] = {u"", alice_recipient, alice.substr(0, 73), alice + u" ", u"AGE-SECRET-KEY-1"};
    for (const auto& identity : refused) {
        std::u16string recipient = u"stale";
        EXPECT_EQ(vault.RecipientOf(identity, recipient), -4);
        EXPECT_TRUE(recipient.empty());
    }
}

// Every form a script may give keys in: one string, several separated by white space or
// commas, an array, and identity files in age-keygen's format.
TEST_F(VaultAge, FilesRoundTripWithKeysInEveryForm)
{
    // The identity file has comment lines, CRLF endings and a blank line before its two
    // identities. Only the key lines may count.
    write(u"identities.txt", "# created: 2026-01-01T00:00:00Z\r\n# public key: x\r\n\r\n" +
                                 std::string(bob.begin(), bob.end()) + "\n" + std::string(alice.begin(), alice.end()) +
                                 "\n");
    write(u"bob.txt", std::string(bob.begin(), bob.end()) + "\n");
    struct Case {
        const char* name;
        Items recipients;
        Items identities;
        std::size_t length;
    };
    // Lengths 0, `age_chunk` and `2 * age_chunk + 9` cover an empty payload, one exactly full
    // chunk, and a partial chunk after full ones.
    const Case cases[] = {
        {"one of each", {alice_recipient}, {alice}, 0},
        {"separated by commas and white space",
         {bob_recipient + u" ,\t" + alice_recipient + u"\r\n"},
         {u" " + bob + u",\n" + alice},
         2 * age_chunk + 9},
        {"arrays", {bob_recipient, alice_recipient}, {bob, alice}, age_chunk},
        {"identity file with several", {alice_recipient}, {path(u"identities.txt")}, 100},
        {"identity file beside a string", {bob_recipient}, {alice, path(u"bob.txt")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes plain = pattern_bytes(c.length, 7);
        write(u"plain", plain);
        // Every form has to yield binary age output, and that output has to be recognised as a
        // vault file.
        ASSERT_EQ(vault.EncryptFileTo(c.recipients, path(u"plain"), path(u"enc")), 0);
        EXPECT_EQ(read(u"enc").rfind("age-encryption.org/v1\n", 0), 0u);
        EXPECT_TRUE(TSorvaneVault::IsVaultFile(path(u"enc")));
        ASSERT_EQ(vault.DecryptFileWith(c.identities, path(u"enc"), path(u"back")), 0);
        EXPECT_EQ(read(u"back"), plain);
    }
}

TEST_F(VaultAge, FileFailuresGiveTheirCodeAndLeaveTheOutputAlone)
{
    // The plaintext is two full chunks plus 50 bytes, so the file has three payload chunks.
    const Bytes plain = pattern_bytes(2 * age_chunk + 50, 8);
    write(u"plain", plain);
    ASSERT_EQ(vault.EncryptFileTo(Items{alice_recipient}, path(u"plain"), path(u"enc")), 0);
    const Bytes sound = read(u"enc");
    Bytes last_chunk_changed = sound;
    // The final chunk holds 50 bytes of text plus its tag, so the byte 20 from the end lies inside
    // that chunk.
    last_chunk_changed[sound.size() - 20] ^= 0x01;
    Bytes header_changed = sound; // its MAC: a changed share is only a wrong key
    // "\n--- " is five characters long, so `+ 6` lands on the second character of the header's MAC
    // line.
    header_changed[sound.find("\n--- ") + 6] ^= 0x01;
    write(u"last chunk changed", last_chunk_changed);
    write(u"header changed", header_changed);
    write(u"cut", sound.substr(0, sound.size() - 1));
    write(u"trailing", sound + "x");
    // A format-2 file from the same vault is not an age file, so it gives -3 rather than a damage
    // code.
    ASSERT_EQ(vault.EncryptFile(u"format-2 key", path(u"plain"), path(u"format2")), 0);
    write(u"empty file", "");
    struct Case {
        const char* name;
        Items identities;
        const char16_t* input;
        std::int32_t code;
    };
    // A bad identity list gives -4 before the file is read. That includes a list where a good
    // identity sits next to a malformed one: the whole list is refused, not just the bad entry.
    const Case decrypting[] = {
        {"wrong identity", {bob}, u"enc", -3},
        {"last chunk changed", {alice}, u"last chunk changed", -5},
        {"header changed", {alice}, u"header changed", -5},
        {"cut short", {alice}, u"cut", -5},
        {"trailing data", {alice}, u"trailing", -5},
        {"a format-2 file", {alice}, u"format2", -3},
        {"an empty file", {alice}, u"empty file", -3},
        {"no identity", {}, u"enc", -4},
        {"only white space", {u" \n"}, u"enc", -4},
        {"a malformed identity", {alice + u"x"}, u"enc", -4},
        {"a good and a malformed identity", {alice + u" AGE-SECRET-KEY-1Q"}, u"enc", -4},
        {"a missing identity file", {path(u"none.txt")}, u"enc", -4},
        {"an identity file with other lines", {path(u"plain")}, u"enc", -4},
        {"a missing input", {alice}, u"missing", -1},
    };
    for (const auto& c : decrypting) {
        SCOPED_TRACE(c.name);
        // `out` is rewritten before every case, so each check sees only what that single call did.
        write(u"out", "kept");
        EXPECT_EQ(vault.DecryptFileWith(c.identities, path(c.input), path(u"out")), c.code);
        EXPECT_EQ(read(u"out"), "kept");
    }
    // These recipient lists are rejected as a whole with -4: an empty list, an empty string, only
    // separators, an identity instead of a recipient, a recipient with an extra character, and a
    // valid recipient next to an invalid one.
    const Items refused_recipients[] = {
        {}, {u""}, {u" , "}, {alice}, {alice_recipient + u"x"}, {alice_recipient, u"age1notarecipient"}};
    for (const auto& recipients : refused_recipients) {
        write(u"out", "kept");
        EXPECT_EQ(vault.EncryptFileTo(recipients, path(u"plain"), path(u"out")), -4);
        EXPECT_EQ(read(u"out"), "kept");
    }
    EXPECT_EQ(vault.EncryptFileTo(Items{alice_recipient}, path(u"missing"), path(u"out")), -1);
    const std::set<std::u16string> left = listing();
    EXPECT_FALSE(left.contains(u"missing")) << "nothing made at a missing input's name";
    // The nine names are: plain, enc, the four damaged copies, format2, empty file and out.
    EXPECT_EQ(left.size(), 9u) << "no temporary left behind";
}

TEST_F(VaultAge, StringsRoundTripAsArmor)
{
    // The last text is 70000 copies of "ü", which is 140000 bytes of UTF-8, more than two 64 KiB
    // chunks.
    const std::u16string texts[] = {u"", u"plain ASCII", u"\u00E9t\u00E9 \u4E2D\u6587 \U0001F600",
                                    std::u16string(70000, u'\u00FC')};
    for (const auto& text : texts) {
        std::u16string armored;
        // The text is sealed to two recipients. Either identity alone must open it, and the test
        // uses the second.
        ASSERT_EQ(vault.EncryptStringTo(Items{bob_recipient, alice_recipient}, text, armored), 0);
        EXPECT_EQ(armored.rfind(u"-----BEGIN AGE ENCRYPTED FILE-----\n", 0), 0u);
        std::u16string back;
        ASSERT_EQ(vault.DecryptStringWith(Items{alice}, armored, back), 0);
        EXPECT_EQ(back, text);
    }
}

TEST_F(VaultAge, StringErrorsGiveCodesAndNoText)
{
    std::u16string armored;
    ASSERT_EQ(vault.EncryptStringTo(Items{alice_recipient}, u"secret", armored), 0);
    std::u16string changed = armored;
    // This position lies 40 characters past the armor's first line, inside the encoded body.
    // Swapping A and B there keeps the text valid armor but changes the data.
    const std::size_t body = armored.find(u"\n") + 40;
    changed[body] = changed[body] == u'A' ? u'B' : u'A';
    struct Case {
        const char* name;
        Items identities;
        std::u16string text;
        std::int32_t code;
    };
    const Case cases[] = {
        {"wrong identity", {bob}, armored, -3},
        {"changed", {alice}, changed, -5},
        {"cut short", {alice}, armored.substr(0, armored.size() - 40), -5},
        {"non-ASCII", {alice}, armored.substr(0, body) + u"\u00E9" + armored.substr(body + 1), -5},
        {"not age", {alice}, u"plain text", -3},
        {"no identity", {}, armored, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out = u"stale";
        EXPECT_EQ(vault.DecryptStringWith(c.identities, c.text, out), c.code);
        EXPECT_TRUE(out.empty());
    }
    // The text ends in a lone surrogate. It has no UTF-8 form, so encryption must fail with -1 and
    // leave `out` empty.
    const std::u16string lone_surrogate = {u'x', char16_t{0xDC00}};
    std::u16string out = u"stale";
    EXPECT_EQ(vault.EncryptStringTo(Items{alice_recipient}, lone_surrogate, out), -1);
    EXPECT_TRUE(out.empty());
    // "age1" on its own is not a recipient, so it gives -4.
    EXPECT_EQ(vault.EncryptStringTo(Items{u"age1"}, u"x", out), -4);
    EXPECT_TRUE(out.empty());
}

// DecryptFile with a key reads age passphrase files, binary or armored, beside format 2
// and legacy; IsVaultFile knows them all.
TEST_F(VaultAge, DecryptFileReadsAgePassphraseFiles)
{
    const std::u16string key = u"pass \u00E9\U0001F511";
    // These bytes are the UTF-8 of `key`. The vault opens the files only if it turns the UTF-16
    // key into exactly this UTF-8.
    const std::string key_utf8 = "pass \xC3\xA9\xF0\x9F\x94\x91";
    const Bytes plain = pattern_bytes(age_chunk + 3, 9);
    write(u"plain", plain);
    for (const bool armor : {false, true}) {
        SCOPED_TRACE(armor ? "armored" : "binary");
        Bytes sealed;
        const auto passphrase = std::span(reinterpret_cast<const std::uint8_t*>(key_utf8.data()), key_utf8.size());
        ASSERT_EQ(age::encrypt_with_passphrase(
                      passphrase, {.armor = armor},
                      io::memory_reader({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}),
                      [&sealed](std::span<const std::uint8_t> data) {
                          sealed.append(data.begin(), data.end());
                          return true;
                      },
                      10),
                  age::Status::ok);
        write(u"age", sealed);
        EXPECT_TRUE(TSorvaneVault::IsVaultFile(path(u"age")));
        // An age file must not be taken for format 2, even though IsVaultFile accepts it.
        EXPECT_FALSE(TSorvaneVault::IsFormat2File(platform::NativePath::from_utf16(path(u"age"))));
        ASSERT_EQ(vault.DecryptFile(key, path(u"age"), path(u"back")), 0);
        EXPECT_EQ(read(u"back"), plain);
        write(u"out", "kept");
        // A wrong passphrase gives -3 and leaves the existing output untouched.
        EXPECT_EQ(vault.DecryptFile(u"wrong", path(u"age"), path(u"out")), -3);
        EXPECT_EQ(read(u"out"), "kept");
        // An X25519 file is no passphrase file: the key is wrong for it.
        ASSERT_EQ(vault.EncryptFileTo(Items{alice_recipient}, path(u"plain"), path(u"x25519")), 0);
        // The passphrase `key` is not wrong in itself; the file simply has no passphrase stanza,
        // only one for a recipient.
        EXPECT_EQ(vault.DecryptFile(key, path(u"x25519"), path(u"out")), -3);
        EXPECT_EQ(read(u"out"), "kept");
    }
    // Plain data and a missing file are both reported as not vault files; neither call fails.
    EXPECT_FALSE(TSorvaneVault::IsVaultFile(path(u"plain")));
    EXPECT_FALSE(TSorvaneVault::IsVaultFile(path(u"missing")));
}

} // namespace
} // namespace sorvane::test
