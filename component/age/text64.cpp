#include "text64.h"

#include "format2/base64.h"

namespace sorvane::age {

std::string encode_unpadded(std::span<const std::uint8_t> bytes)
{
    std::string text = format2::encode_base64(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

bool decode_unpadded(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    // One character alone cannot end a group; padding belongs to the armor, never here.
    if (text.size() % 4 == 1 || text.find('=') != std::string_view::npos)
        return false;
    std::string padded(text);
    padded.append((4 - text.size() % 4) % 4, '=');
    return format2::decode_base64(padded, bytes);
}

} // namespace sorvane::age
