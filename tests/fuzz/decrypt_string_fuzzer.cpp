// DecryptString on arbitrary text. The input's first byte picks the form and the key,
// the rest becomes UTF-16 code units. Besides the sanitizers' checks: the result has one
// character per byte pair (hex) or per character, and hex text made only of digits
// comes back from EncryptString as the same digits in upper case. The seeds in
// tests/fuzz/corpus/decrypt_string_fuzzer start with that selector byte.
#include "sorvane.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool all_hex_digits(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

std::u16string upper(std::u16string text)
{
    for (auto& c : text)
        if (c >= u'a' && c <= u'f')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool hex = (data[0] & 1) == 0;
    const std::u16string key = data[0] & 2 ? u"k\u00E9y" : u"";
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    // Plain bytes read well too: single-byte inputs add ASCII-heavy texts.
    if (data[0] & 4) {
        text.clear();
        for (std::size_t i = 1; i < size; ++i)
            text += static_cast<char16_t>(data[i]);
    }

    sorvane::TSorvane sorvane;
    sorvane.SetHexEncryptStrings(hex);
    const std::u16string plain = sorvane.DecryptString(key, text);
    if (plain.size() != (hex ? text.size() / 2 : text.size()))
        std::abort();
    if (hex && text.size() % 2 == 0 && all_hex_digits(text) && sorvane.EncryptString(key, plain) != upper(text))
        std::abort();
    return 0;
}
