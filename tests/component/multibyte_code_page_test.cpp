// Strings under a multi-byte ANSI code page: Japanese, code page 932, set as the thread's
// locale, which is what the 8-bit form follows.
#include "platform/platform.h"
#include "sorvane.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace sorvane::test {
namespace {

using namespace std::string_literals;

class CodePage932 : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT)));
        ASSERT_EQ(platform::to_8bit(u"\u65E5"), "\x93\xFA") << "the thread's code page should be 932";
    }
    void TearDown() override { ::SetThreadLocale(western_); }

    TSorvane sorvane;

private:
    LCID western_ = ::GetThreadLocale();
};

// Byte counts in code page 932: kanji and kana two bytes, half-width kana and ASCII one.
struct MultiByteText {
    std::u16string text;
    std::size_t bytes;
};

const MultiByteText multi_byte_texts[] = {
    {u"", 0},
    {u"abc", 3},
    {u"a 39-character ASCII text, 3 blocks les", 39},
    {u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", 16}, // 日本語のテキスト
    {u"\uFF76\uFF85 kana, \u6F22\u5B57 and U+0000 \0 mixed"s, 32},
};

TEST_F(CodePage932, TextsComeBackWholeInBothForms)
{
    for (const bool hex : {true, false}) {
        sorvane.SetHexEncryptStrings(hex);
        for (const auto& [text, bytes] : multi_byte_texts) {
            SCOPED_TRACE(testing::Message() << "hex " << hex << ", " << bytes << " bytes");
            const std::u16string cipher = sorvane.EncryptString(u"\u9375", text); // 鍵, "key"
            EXPECT_EQ(cipher.size(), hex ? 2 * bytes : bytes);
            if (!hex) {
                EXPECT_TRUE(std::ranges::all_of(cipher, [](char16_t c) { return c <= 0xFF; }));
            }
            EXPECT_EQ(sorvane.DecryptString(u"\u9375", cipher), text);
        }
    }
}

TEST_F(CodePage932, ByteTextHoldsEveryByteAsOneCharacter)
{
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    const std::u16string text = platform::byte_text(all);
    ASSERT_EQ(text.size(), 256u);
    for (std::size_t b = 0; b < 256; ++b)
        EXPECT_EQ(text[b], static_cast<char16_t>(b));
    EXPECT_EQ(platform::bytes_of_byte_text(text), all);

    sorvane.SetHexChecksum(false);
    EXPECT_EQ(sorvane.StringChecksum(u"abc").size(), 32u);
}

// ASCII has the same bytes in both code pages, so its hex results do not move.
TEST_F(CodePage932, AsciiHexResultsMatchTheWesternCodePage)
{
    const std::u16string text = u"The same bytes in every ANSI code page.";
    const std::u16string japanese = sorvane.EncryptString(u"key", text);
    const std::u16string japanese_sum = sorvane.StringChecksum(text);
    TearDown();
    EXPECT_EQ(sorvane.EncryptString(u"key", text), japanese);
    EXPECT_EQ(sorvane.StringChecksum(text), japanese_sum);
}

} // namespace
} // namespace sorvane::test
