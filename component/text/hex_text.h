#pragma once
#include <cstdint>
#include <string>

namespace sorvane {

// Two upper-case hexadecimal digits per byte, high four bits first.
std::u16string hex_text(const std::uint8_t* bytes, std::size_t size);

// The value of one hexadecimal digit given as a byte; anything else counts as 0.
std::uint8_t hex_digit_value(char byte);

} // namespace sorvane
