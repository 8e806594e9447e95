#pragma once
// The header's base64: RFC 4648's standard alphabet without padding, canonical only
// (the unused bits of the last character must be zero), so that one value has one text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::age {

std::string encode_unpadded(std::span<const std::uint8_t> bytes);
bool decode_unpadded(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace sorvane::age
