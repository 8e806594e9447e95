/*
 * Converts between UTF-8 and UTF-16 and checks text for validity. decode_utf8_at is the one UTF-8
 * decoder behind both utf8_to_utf16 and is_utf8, while utf16_to_utf8 pairs surrogates itself. Both
 * conversions put U+FFFD in place of ill-formed input instead of failing.
 */
#include "utf.h"

namespace sorvane {
namespace {

constexpr char32_t replacement = 0xFFFD;

void append_utf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        // E.g. U+1F600: minus 0x10000 gives 0xF600. The high half is 0xD800 + 0x3D = 0xD83D and
        // the low half is 0xDC00 + 0x200 = 0xDE00.
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // E.g. U+00E9: 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at text[i] into `c`, and its length in bytes; 0 when the
// bytes there are no UTF-8 (overlong forms and surrogates included).
std::size_t decode_utf8_at(std::string_view text, std::size_t i, char32_t& c)
{
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000}; // rejects overlong forms
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the count of continuation bytes. A continuation byte or a byte
    // of 0xF8 and above as the lead gives -1.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // The last byte needed, at i + extra, must lie inside the text, so a truncated sequence fails.
    if (extra < 0 || i + extra >= text.size())
        return 0;
    // The mask 0x7F >> extra keeps the lead's payload bits; the one extra bit it lets through is
    // always the length marker's 0.
    c = char32_t{lead} & (0x7Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // E.g. C0 80 decodes to 0, below 0x80, so it is overlong. ED A0 80 decodes to 0xD800, a
    // surrogate. Both return 0.
    const bool valid = c >= smallest[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return valid ? static_cast<std::size_t>(extra) + 1 : 0;
}

} // namespace

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = replacement;
        const std::size_t length = decode_utf8_at(text, i, c);
        append_utf16(out, length != 0 ? c : replacement);
        // A bad byte becomes one U+FFFD and is skipped by itself, so decoding restarts at the very
        // next byte.
        i += length != 0 ? length : 1;
    }
    return out;
}

bool is_utf8(std::string_view text)
{
    char32_t c = 0;
    // length is set on each step, and a zero ends the loop with false before i could stall.
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        if ((length = decode_utf8_at(text, i, c)) == 0)
            return false;
    return true;
}

bool has_lone_surrogate(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        // A proper high-low pair skips its low half; any other surrogate unit, high or low, is
        // lone.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
            return true;
    }
    return false;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // E.g. D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate is written as U+FFFD, the bytes EF BF BD.
            c = replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

} // namespace sorvane
