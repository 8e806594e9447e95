/*
 * Checks the base64 codec against the RFC 4648 vectors and its strict refusal of malformed text.
 * It then checks the format-2 text form: encrypt_text yields printable ASCII with a fixed start
 * that looks_like_format2_text recognises. decrypt_text must tell a wrong key, damage and
 * non-format-2 input apart, and leave its output empty on every failure.
 */
#include "base64.h"
#include "format2_fixture.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvane::test {
namespace {

using format2::Status;

// RFC 4648 section 10.
TEST(Format2Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(format2::encode_base64(utf8(plain)), encoded);
        // decoded starts with one byte of value 9, so the equality check shows that decode_base64
        // replaces the contents rather than appending to them.
        Bytes decoded{9};
        ASSERT_TRUE(format2::decode_base64(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, utf8(plain)) << encoded;
    }
    const Bytes all = pattern_data(256);
    Bytes decoded;
    ASSERT_TRUE(format2::decode_base64(format2::encode_base64(all), decoded));
    EXPECT_EQ(decoded, all);
}

TEST(Format2Base64, MalformedTextIsRefused)
{
    // The refused inputs cover missing padding, padding in the middle, excess padding, non-zero
    // leftover bits ("Zh==", "Zm9="), surrounding whitespace, the URL-safe letters - and _, and =
    // inside a group.
    for (const char* text :
         {"Zg=", "Zg", "Zg==Zg==", "Z===", "Zh==", "Zm9=", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Zm=v"}) {
        Bytes decoded;
        EXPECT_FALSE(format2::decode_base64(text, decoded)) << text;
    }
}

TEST(Format2Text, RoundTripsAsPrintableAscii)
{
    const Bytes key = utf8("\xE5\xAF\x86\xE7\xA0\x81"), plain = utf8("caf\xC3\xA9 \xF0\x9F\x98\x80 and more");
    std::string text;
    ASSERT_EQ(format2::encrypt_text(key, cheap_kdf, plain, text), Status::ok);
    // An rfind starting at position 0 returning 0 is a test that the text starts with this prefix.
    EXPECT_EQ(text.rfind("U09SVkFORR", 0), 0u) << text;
    // Every character must lie strictly between space and 127, so spaces, line breaks and control
    // characters are all excluded.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; }));
    EXPECT_TRUE(format2::looks_like_format2_text(text));
    Bytes opened;
    ASSERT_EQ(format2::decrypt_text(key, text, opened), Status::ok);
    EXPECT_EQ(opened, plain);
}

TEST(Format2Text, FailuresAreToldApartAndLeaveNothing)
{
    const Bytes key = utf8("key");
    std::string text;
    ASSERT_EQ(format2::encrypt_text(key, cheap_kdf, utf8("secret"), text), Status::ok);
    std::string changed_letter = text;
    // The character 8 places from the end becomes 'A' or 'B', whichever differs from the original,
    // so the text always changes.
    changed_letter[text.size() - 8] = changed_letter[text.size() - 8] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string key;
        std::string text;
        Status expected;
    };
    const Case cases[] = {
        {"wrong key", "kez", text, Status::wrong_key},
        {"a letter changed", "key", changed_letter, Status::damaged},
        {"cut short", "key", text.substr(0, text.size() - 4), Status::damaged},
        {"not base64 after the start", "key", text.substr(0, 20) + "!" + text.substr(21), Status::damaged},
        {"legacy hex text", "key", "3F2A9C00B1", Status::not_format2},
        {"empty", "key", "", Status::not_format2},
    };
    for (const Case& c : cases) {
        // opened is pre-filled, so the empty check proves decrypt_text clears it on each failure.
        Bytes opened = utf8("left over");
        EXPECT_EQ(format2::decrypt_text(utf8(c.key), c.text, opened), c.expected) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
    }
}

} // namespace
} // namespace sorvane::test
