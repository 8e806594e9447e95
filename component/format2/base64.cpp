/*
 * Encodes standard padded base64 and decodes it strictly. The decoder refuses any text that is not
 * the one canonical encoding of its bytes.
 */
#include "base64.h"

#include <algorithm>
#include <array>

namespace sorvane::format2 {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t invalid = 0xFF;

// Every byte outside the 64-character alphabet maps to 0xFF, which the decoder refuses.
constexpr std::array<std::uint8_t, 256> decoding_table()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(invalid);
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr auto values = decoding_table();

} // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        const std::uint32_t group =
            std::uint32_t{bytes[i]} << 16 | (n > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) | (n > 2 ? bytes[i + 2] : 0);
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

bool decode_base64(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool final_group = i + 4 == text.size();
        // Only the last group may carry padding. An "=" anywhere else meets the table's invalid
        // entry and refuses the text.
        const std::size_t padding = final_group ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint8_t v = k < 4 - padding ? values[static_cast<unsigned char>(text[i + k])] : 0;
            if (v == invalid)
                return false;
            group = group << 6 | v;
        }
        // Padding is only ever "x===" never; "xx==" and "xxx=" leave unused bits that must be zero.
        if (text[i + 2] == '=' && text[i + 3] != '=')
            return false;
        // For "QQ==" the group is 0x410000; its low 16 bits are zero, giving the byte 0x41. "QR=="
        // leaves 0x1000 in those bits and is refused.
        if (padding > 0 && (group & ((1u << (8 * padding)) - 1)) != 0)
            return false;
        for (std::size_t k = 0; k < 3 - padding; ++k)
            bytes.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
    }
    return true;
}

} // namespace sorvane::format2
