// EncryptString and DecryptString: lengths, both text forms, hex parsing, wrong keys.
#include "platform/platform.h"
#include "scratch_folder.h"
#include "sorvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace sorvane::test {
namespace {

// A text of the code page's characters, U+0000 and "€" included.
std::u16string code_page_text(std::size_t length, unsigned seed)
{
    // Each byte of the pattern becomes one character through the 8-bit code page, so the text has
    // exactly `length` characters.
    return platform::from_8bit(pattern_bytes(length, seed));
}

// An empty text counts as upper-case hex, which the length-0 case relies on. Lower-case digits
// fail the check.
bool is_upper_hex(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); });
}

class StringRoundTrip : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(StringRoundTrip, GivesBackTheTextAndAddsNothing)
{
    const auto [length, hex] = GetParam();
    TSorvane sorvane;
    sorvane.SetHexEncryptStrings(hex);
    const std::u16string text = code_page_text(length, static_cast<unsigned>(length));

    const std::u16string cipher = sorvane.EncryptString(u"s\u00E9cret \u20AC", text);
    // Hex doubles the length. The text form keeps one character per byte, so nothing is added:
    // there is no header, no padding and no salt.
    EXPECT_EQ(cipher.size(), hex ? 2 * length : length);
    if (hex) {
        EXPECT_TRUE(is_upper_hex(cipher));
    } else if (length > 4096) {
        // The text form carries every byte value as a character. Over 4097 bytes of ciphertext, a
        // U+0000 is expected to show up somewhere.
        EXPECT_NE(cipher.find(u'\0'), std::u16string::npos) << "byte text should meet U+0000";
    }
    // The same key and text give the same ciphertext, which the two-block test below also depends
    // on.
    EXPECT_EQ(sorvane.EncryptString(u"s\u00E9cret \u20AC", text), cipher) << "deterministic";

    const std::u16string plain = sorvane.DecryptString(u"s\u00E9cret \u20AC", cipher);
    EXPECT_EQ(plain, text);
}

// 600 001 characters: beyond the old fixed 500 001-byte work area.
INSTANTIATE_TEST_SUITE_P(Lengths, StringRoundTrip,
                         testing::Combine(testing::Values(0, 1, 5, 15, 16, 17, 31, 32, 33, 4097, 600001),
                                          testing::Bool()));

TEST(EncryptString, TextsSharingWholeBlocksShareTheirStart)
{
    TSorvane sorvane;
    const std::u16string common(32, u'x');
    // Both texts start with the same 32 characters.
    const auto a = sorvane.EncryptString(u"k", common + u"tail one");
    const auto b = sorvane.EncryptString(u"k", common + u"other");
    // The default object writes hex, so 64 hex digits cover exactly the 32 shared characters.
    // Those encrypt the same whatever follows them, while the next 10 digits differ with the
    // tails.
    EXPECT_EQ(a.substr(0, 64), b.substr(0, 64));
    EXPECT_NE(a.substr(64, 10), b.substr(64, 10));
}

TEST(EncryptString, EmptyKeyIsAKey)
{
    TSorvane sorvane;
    const auto cipher = sorvane.EncryptString(u"", u"under the empty key");
    // The empty key and a single space must give different ciphertexts.
    EXPECT_NE(cipher, sorvane.EncryptString(u" ", u"under the empty key"));
    EXPECT_EQ(sorvane.DecryptString(u"", cipher), u"under the empty key");
}

struct HexParseCase {
    std::u16string given;
    std::u16string same_as; // canonical hex that must decrypt identically
};

// Anything but a hexadecimal digit counts as 0; an odd last character is ignored.
const HexParseCase hex_parse_cases[] = {
    {u"", u""},         {u"7", u""},     {u"ab01cdef", u"AB01CDEF"},        {u"zz", u"00"},
    {u"G1 2", u"0102"}, {u"ABC", u"AB"}, {u"\u00E91\u20AC\u0416", u"0100"}, {std::u16string(u"-F\0A", 4), u"0F0A"},
};

TEST(DecryptString, ReadsHexTextPairByPair)
{
    TSorvane sorvane;
    // Each malformed input must decrypt exactly like its canonical hex form. For example, "G1 2"
    // reads as 0, 1, 0, 2, which is "0102".
    for (const auto& c : hex_parse_cases) {
        const auto got = sorvane.DecryptString(u"k", c.given);
        EXPECT_EQ(got, sorvane.DecryptString(u"k", c.same_as));
        // One character comes out per pair of input characters. "7" gives an empty text, and "ABC"
        // gives one character, because the odd last character is dropped.
        EXPECT_EQ(got.size(), c.given.size() / 2);
    }
}

TEST(DecryptString, WrongKeyGivesTextOfTheRightLengthAndNoError)
{
    TSorvane sorvane;
    // The text has 17 characters, one more than two full 8-character halves of 16, so it ends on a
    // partial piece.
    const std::u16string text = u"seventeen letters";
    for (const bool hex : {true, false}) {
        sorvane.SetHexEncryptStrings(hex);
        const auto cipher = sorvane.EncryptString(u"right", text);
        // Decrypting under a wrong key reports nothing. The only sign of the wrong key is that the
        // text is garbled.
        const auto wrong = sorvane.DecryptString(u"wrong", cipher);
        EXPECT_EQ(wrong.size(), text.size());
        EXPECT_NE(wrong, text);
    }
}

} // namespace
} // namespace sorvane::test
