#pragma once
// Bech32 (BIP 173): a human-readable part, the separator '1', data in 5-bit groups
// and a six-character checksum. Strings are all lower or all upper case; encoding
// writes lower case. The data part may carry secret keys, so it is mapped and
// checksummed without branches or table look-ups that depend on it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::bech32 {

// BIP 173 caps a string at 90 characters; formats with longer strings (age's
// identities and recipients) lift the cap.
constexpr std::size_t standard_max_length = 90;
constexpr std::size_t no_length_limit = std::numeric_limits<std::size_t>::max();

struct Decoded {
    std::string hrp; // in lower case
    std::vector<std::uint8_t> groups; // 5-bit values, without the checksum
};

// Raises std::invalid_argument for an empty or non-ASCII-printable human-readable
// part, a group above 31, or a result longer than max_length.
std::string encode(std::string_view hrp, std::span<const std::uint8_t> groups,
                   std::size_t max_length = standard_max_length);

// Empty for anything BIP 173 rejects: a bad character, mixed case, no separator, an
// empty human-readable part, a short or wrong checksum, or more than max_length
// characters.
std::optional<Decoded> decode(std::string_view text, std::size_t max_length = standard_max_length);

// Bytes to 5-bit groups, the last one padded with zero bits.
std::vector<std::uint8_t> bytes_to_groups(std::span<const std::uint8_t> bytes);
// 5-bit groups to bytes; empty when a group is above 31, or the padding is longer
// than 4 bits or not zero.
std::optional<std::vector<std::uint8_t>> groups_to_bytes(std::span<const std::uint8_t> groups);

} // namespace sorvane::bech32
