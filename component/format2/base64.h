#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::format2 {

// Base64 as RFC 4648 section 4 defines it: the standard alphabet, "=" padding, no
// line breaks.
std::string encode_base64(std::span<const std::uint8_t> bytes);

// Strict: any character outside the alphabet (white space included), a length that
// is not a multiple of four, misplaced padding or non-zero padding bits refuse the text.
bool decode_base64(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace sorvane::format2
