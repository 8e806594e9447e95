/*
 * Converts bytes to upper-case hex text and single hex digit characters back to their values.
 */
#include "hex_text.h"

namespace sorvane {

std::u16string hex_text(const std::uint8_t* bytes, std::size_t size)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out(2 * size, u'0');
    for (std::size_t i = 0; i < size; ++i) {
        // E.g. byte 0xA7: 0xA7 >> 4 = 10 picks 'A', and 0xA7 & 0x0F = 7 picks '7', giving "A7".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

std::uint8_t hex_digit_value(char byte)
{
    if (byte >= '0' && byte <= '9')
        return static_cast<std::uint8_t>(byte - '0');
    if (byte >= 'A' && byte <= 'F')
        return static_cast<std::uint8_t>(byte - 'A' + 10);
    if (byte >= 'a' && byte <= 'f')
        return static_cast<std::uint8_t>(byte - 'a' + 10);
    // A non-digit yields 0 instead of an error, so callers never fail on bad hex.
    return 0;
}

} // namespace sorvane
