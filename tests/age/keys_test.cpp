// Identities and recipients in their Bech32 text, alone and in key files.
#include "keys.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

// The example pair of age's specification (age.md, "The X25519 recipient type").
constexpr std::string_view known_identity =
    "AGE-SECRET-KEY-1GFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPQ4EGAEX";
// The recipient that belongs to known_identity.
constexpr std::string_view known_recipient = "age1zvkyg2lqzraa2lnjvqej32nkuu0ues2s82hzrye869xeexvn73equnujwj";

TEST(AgeKeys, KnownIdentityGivesItsRecipientAndText)
{
    // Parses the identity, then requires that its own text, the text of its derived recipient and
    // its secret bytes all match, and that parsing the recipient text gives an equal recipient.
    const auto identity = age::Identity::parse(known_identity);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->recipient().text(), known_recipient);
    EXPECT_EQ(identity->text(), known_identity);
    for (const std::uint8_t byte : identity->secret())
        EXPECT_EQ(byte, 0x42);
    const auto recipient = age::Recipient::parse(known_recipient);
    ASSERT_TRUE(recipient);
    EXPECT_EQ(*recipient, identity->recipient());
}

TEST(AgeKeys, GeneratedIdentitiesDifferAndRoundTrip)
{
    // Two fresh identities must differ; the first must survive a trip through its text, and so
    // must its recipient.
    const auto first = age::Identity::generate();
    const auto second = age::Identity::generate();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->text(), second->text());
    const auto again = age::Identity::parse(first->text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->recipient(), first->recipient());
    EXPECT_EQ(age::Recipient::parse(first->recipient().text()), first->recipient());
}

TEST(AgeKeys, RefusesTextThatIsNotExactlyAKey)
{
    // The whole recipient in capitals, which parsing must still accept.
    const std::string upper_recipient = [] {
        std::string text(known_recipient);
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }();
    struct Case {
        std::string_view text;
        bool identity_ok;
        bool recipient_ok;
    };
    // Identity text is accepted in all capitals or all lower case. A single lower-case letter
    // among capitals, a changed last character, a trailing space or an empty string is refused,
    // and neither kind of key is accepted as the other.
    const Case cases[] = {
        {known_identity, true, false},
        {known_recipient, false, true},
        {upper_recipient, false, true}, // one case only
        {"age-secret-key-1gfpyysjzgfpyysjzgfpyysjzgfpyysjzgfpyysjzgfpyysjzgfpq4egaex", true, false}, // all lower
        {"AGE-SECRET-KEY-1GFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPQ4EGAEx", false, false}, // mixed case
        {"AGE-SECRET-KEY-1GFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPYYSJZGFPQ4EGAEY", false, false}, // checksum
        {"age1zvkyg2lqzraa2lnjvqej32nkuu0ues2s82hzrye869xeexvn73equnujwj ", false, false}, // trailing space
        {"", false, false},
    };
    for (const Case& c : cases) {
        // Streaming the text into the failure message shows which case failed.
        EXPECT_EQ(age::Identity::parse(c.text).has_value(), c.identity_ok) << c.text;
        EXPECT_EQ(age::Recipient::parse(c.text).has_value(), c.recipient_ok) << c.text;
    }
}

TEST(AgeKeys, KeyFilesTakeCommentsBlankLinesAndCrlf)
{
    const auto second = age::Identity::generate();
    ASSERT_TRUE(second);
    // An identity file with comment lines, a CRLF line end, a blank line and a last line with no
    // line break; the two keys must come back in file order.
    const std::string identities = "# created: 2026-12-13T15:00:00Z\n# public key: " + std::string(known_recipient) +
                                   "\n" + std::string(known_identity) + "\r\n\n" + second->text();
    const auto parsed = age::parse_identities(identities);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].recipient().text(), known_recipient);
    EXPECT_EQ((*parsed)[1].recipient(), second->recipient());

    const auto recipients =
        age::parse_recipients("# team\n" + std::string(known_recipient) + "\n\n" + second->recipient().text() + "\n");
    ASSERT_TRUE(recipients);
    ASSERT_EQ(recipients->size(), 2u);
    EXPECT_EQ((*recipients)[1], second->recipient());
}

TEST(AgeKeys, KeyFilesWithAnyBadLineOrNoKeyAreRefused)
{
    const std::string identity(known_identity);
    const std::string recipient(known_recipient);
    // One bad line refuses the whole file: stray text, an indented key, or a recipient in an
    // identity file. A file with no key at all is refused too.
    for (const std::string& text : {identity + "\nnot a key\n", identity + "\n " + identity + "\n", recipient + "\n",
                                    std::string("# only a comment\n"), std::string()})
        EXPECT_FALSE(age::parse_identities(text)) << text;
    // A recipient file refuses an identity line, a comment after a key on the same line, and a
    // file with only a blank line.
    for (const std::string& text : {recipient + "\n" + identity + "\n", recipient + " # note\n", std::string("\n")})
        EXPECT_FALSE(age::parse_recipients(text)) << text;
}

} // namespace
} // namespace sorvane::test
