// The conventions every operation shares: the 8-bit form (Windows-1252 here and under
// wine's default Western locale), byte text, the key digest's role, and the properties.
#include "platform/platform.h"
#include "sorvane.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace sorvane::test {
namespace {

struct EightBitCase {
    std::u16string text;
    std::string bytes;
    bool in_code_page = true; // the bytes give the text back
};

// Windows-1252 as published by Microsoft (bestfit1252.txt, WCTABLE section): the five
// bytes the code page leaves undefined round-trip through the C1 controls.
const EightBitCase eight_bit_cases[] = {
    {u"", ""},
    {u"Az09", "Az09"},
    {std::u16string(1, u'\0'), std::string(1, '\0')},
    {u"\u00E9", "\xE9"}, // é
    {u"\u20AC", "\x80"}, // €
    {u"\u0152\u0178", "\x8C\x9F"}, // Œ Ÿ
    {u"\u00FF", "\xFF"},
    {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
    {u"\u0141\u00F3d\u017A",
     "L\xF3"
     "dz",
     false}, // Łódź: best fits for Ł and ź, as Windows converts
    {u"\uFF21\uFF11\u221E", "A18", false}, // full-width A and 1, infinity
    {u"\u0416", "?", false}, // Ж: not in the code page, no best fit either
    {u"\U0001F600", "??", false}, // one "?" per UTF-16 code unit
};

TEST(EightBitForm, ConvertsEachCodeUnitThroughTheCodePage)
{
    for (const auto& c : eight_bit_cases) {
        EXPECT_EQ(platform::to_8bit(c.text), c.bytes);
        if (c.in_code_page) {
            EXPECT_EQ(platform::from_8bit(c.bytes), c.text);
        }
    }
}

// Every UTF-16 code unit but the surrogates, in order, converted by
// WideCharToMultiByte(1252, 0) under wine64: 63 488 bytes with this SHA-256.
constexpr char16_t whole_code_page_digest[] = u"352FF026C359E1DDE1554584367B54DA6D76B5AB6AD79981CE62D44CC61C9299";

TEST(EightBitForm, MatchesWindowsForEveryCharacter)
{
    std::u16string every;
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            every += static_cast<char16_t>(c);
    ASSERT_EQ(platform::to_8bit(every).size(), every.size());
    EXPECT_EQ(TSorvane().StringChecksum(every), whole_code_page_digest);
}

TEST(ByteText, EveryByteIsOneCharacterAndComesBack)
{
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    const std::u16string text = platform::from_8bit(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0x41], u'A');
    EXPECT_EQ(text[0x80], u'\u20AC');
    EXPECT_EQ(platform::to_8bit(text), all);
}

// Found by search with python3 hashlib: SHA-256("key29902") and SHA-256("key140299")
// both start with 3b47f598 (check with sha256sum).
constexpr char16_t twin_key_a[] = u"key29902";
constexpr char16_t twin_key_b[] = u"key140299";

TEST(KeyDigest, OnlyItsFirstFourBytesKeyTheCipher)
{
    TSorvane sorvane;
    const std::u16string text = u"The same cipher, from two different keys.";
    EXPECT_EQ(sorvane.EncryptString(twin_key_a, text), sorvane.EncryptString(twin_key_b, text));
    EXPECT_NE(sorvane.EncryptString(u"key29903", text), sorvane.EncryptString(twin_key_a, text));
}

TEST(KeyDigest, IsTakenOverTheKeys8BitForm)
{
    TSorvane sorvane;
    const std::u16string text = u"0123456789abcdefXYZ";
    // Ж has no place in the code page: as a key it is "?", like every such character.
    EXPECT_EQ(sorvane.EncryptString(u"\u0416", text), sorvane.EncryptString(u"?", text));
    EXPECT_NE(sorvane.EncryptString(u"\u00E9", text), sorvane.EncryptString(u"e", text));
    // U+0000 is a byte of the key like any other.
    EXPECT_NE(sorvane.EncryptString(std::u16string(u"a\0", 2), text), sorvane.EncryptString(u"a", text));
}

TEST(Properties, DefaultToHexAndChooseTheResultForms)
{
    TSorvane sorvane;
    EXPECT_TRUE(sorvane.HexEncryptStrings());
    EXPECT_TRUE(sorvane.HexChecksum());
    const auto hex_cipher = sorvane.EncryptString(u"k", u"hello");
    const auto hex_sum = sorvane.StringChecksum(u"hello");
    EXPECT_EQ(hex_cipher.size(), 10u);
    EXPECT_EQ(hex_sum.size(), 64u);

    sorvane.SetHexEncryptStrings(false);
    EXPECT_FALSE(sorvane.HexEncryptStrings());
    EXPECT_EQ(sorvane.EncryptString(u"k", u"hello").size(), 5u);
    EXPECT_EQ(sorvane.StringChecksum(u"hello"), hex_sum) << "checksums ignore HexEncryptStrings";

    sorvane.SetHexChecksum(false);
    EXPECT_FALSE(sorvane.HexChecksum());
    EXPECT_EQ(sorvane.StringChecksum(u"hello").size(), 32u);
    sorvane.SetHexEncryptStrings(true);
    EXPECT_EQ(sorvane.EncryptString(u"k", u"hello"), hex_cipher) << "strings ignore HexChecksum";
}

// A result reads as the operation that ran: checksumming and wiping derive no key and
// write no output of their own, so no key or output failure is theirs.
TEST(ResultText, ReadsAsTheOperationThatRan)
{
    const struct {
        FileOperation operation;
        std::int32_t code;
        std::string_view text;
    } cases[] = {
        {FileOperation::checksum, result_success, "0 = Successfully checksummed"},
        {FileOperation::checksum, result_input_unopenable, "-1 = Unable to open input file"},
        {FileOperation::checksum, result_output_failed, ""},
        {FileOperation::checksum, result_key_check_mismatch, ""},
        {FileOperation::wipe, result_output_failed, "-2 = Unable to delete file"},
        {FileOperation::wipe, result_damaged, ""},
        {FileOperation::upgrade, result_success, "0 = Successfully upgraded"},
        {FileOperation::encrypt, result_output_failed, "-2 = Unable to open output file"},
        {FileOperation::decrypt, result_damaged, "-5 = File is damaged or has been changed"},
        {FileOperation::decrypt, 7, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(c.operation, c.code), c.text) << static_cast<int>(c.operation) << " " << c.code;
}

} // namespace
} // namespace sorvane::test
