// Known answers from the independent model (tests/vectors/legacy_format_model.txt), so the Windows
// build, with the system's own code page conversion, meets the same format contract.
#include "platform/platform.h"
#include "scratch_folder.h"
#include "vector_file.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane::test {
namespace {

// Joins byte pairs big-endian into UTF-16 code units, so bytes 00 41 give u'A'; an odd last byte
// is dropped.
std::u16string utf16_field(const VectorRecord& record, const std::string& name)
{
    const auto bytes = record.bytes(name);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]);
    return text;
}

using KnownAnswer = ScratchFolder;

TEST_F(KnownAnswer, StringsAndFilesMatchTheModel)
{
    const auto records = read_vector_file(SORVANE_VECTOR_DIR "/legacy_format_model.txt");
    ASSERT_FALSE(records.empty());
    for (const auto& record : records) {
        const auto key = utf16_field(record, "KEY");
        const auto text = utf16_field(record, "TEXT");
        const std::string hex = record.at("HEX");
        SCOPED_TRACE(hex);
        // The model's hex text, widened unit by unit to UTF-16, is the form EncryptString returns.
        const std::u16string expected(hex.begin(), hex.end());
        EXPECT_EQ(sorvane.EncryptString(key, text), expected);
        // The decrypted text is compared with the text after to_8bit and then from_8bit, not with
        // the text itself.
        EXPECT_EQ(sorvane.DecryptString(key, expected), platform::from_8bit(platform::to_8bit(text)));
        if (key.empty())
            continue; // files refuse the empty key
        write(u"plain", platform::to_8bit(text));
        ASSERT_EQ(sorvane.EncryptFile(key, path(u"plain"), path(u"enc")), 0);
        const auto cipher = from_hex(hex);
        // The first 32 bytes of the encrypted file are the key check, compared as hex with
        // KEYCHECK; the bytes after it must equal the string cipher's bytes.
        EXPECT_EQ(to_hex(reinterpret_cast<const std::uint8_t*>(read(u"enc").data()), 32), record.at("KEYCHECK"));
        EXPECT_EQ(read(u"enc").substr(32), Bytes(cipher.begin(), cipher.end()));
    }
}

} // namespace
} // namespace sorvane::test
