/*
 * Converts between UTF-16 and Windows-1252 one unit to one byte, so each output has its input's
 * length. Bytes 0x80 to 0x9F go through high_controls both ways, other bytes equal their code
 * points, and anything else falls to windows_1252_best_fit.
 */
#include "windows_1252.h"

#include "windows_1252_best_fit.h"

#include <algorithm>
#include <iterator>

namespace sorvane {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the code point of the same value.
constexpr char16_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char to_byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // A linear search where a hit's index gives the byte, so the entry at index 5 becomes 0x85.
    const auto found = std::find(std::begin(high_controls), std::end(high_controls), c);
    if (found != std::end(high_controls))
        return static_cast<char>(0x80 + (found - std::begin(high_controls)));
    return windows_1252_best_fit(c);
}

} // namespace

std::string utf16_to_windows_1252(std::u16string_view text)
{
    std::string out(text.size(), '\0');
    // Each char16_t is mapped alone, so both halves of a surrogate pair go to the best fit.
    std::transform(text.begin(), text.end(), out.begin(), to_byte);
    return out;
}

std::u16string windows_1252_to_utf16(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), out.begin(), [](char b) {
        const auto byte = static_cast<unsigned char>(b);
        return byte >= 0x80 && byte < 0xA0 ? high_controls[byte - 0x80] : static_cast<char16_t>(byte);
    });
    return out;
}

} // namespace sorvane
