/*
 * Encodes and decodes Bech32 strings and converts between bytes and 5-bit groups. encode and
 * decode lower-case the human-readable part and feed its expansion into a Checksum, then feed
 * every data group. encode appends six groups taken from the final polymod XOR 1, and decode
 * accepts a string only when the polymod over everything is exactly 1. Data characters are mapped
 * by scanning the whole alphabet with masks rather than indexing it. Validity is gathered in a
 * flag that is checked once at the end. regroup serves both directions of bit-width conversion.
 */
#include "bech32.h"

#include <stdexcept>

namespace sorvane::bech32 {
namespace {

constexpr char charset[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::size_t checksum_length = 6;

// 1 when c is in [low, high], else 0, without branching (all values below 2^31).
std::uint32_t in_range(std::uint32_t c, std::uint32_t low, std::uint32_t high)
{
    // (c - low) wraps to a value with bit 31 set when c < low, and (high - c) does so when c >
    // high. For example, c = 96 and low = 97 gives 0xFFFFFFFF, so the result is 1 ^ 1 = 0.
    return (((c - low) | (high - c)) >> 31) ^ 1;
}

// a ^ b is 0 only when the two are equal, and 0 - 1 wraps to set bit 31. Any other difference
// below 2^31 leaves bit 31 clear after the subtraction.
std::uint32_t equal(std::uint32_t a, std::uint32_t b) { return ((a ^ b) - 1) >> 31; }

// The group a lower-case data character stands for, and whether it is one.
std::uint32_t group_of(std::uint32_t c, std::uint32_t& valid)
{
    std::uint32_t value = 0, found = 0;
    // All 32 entries are compared on every call, so the work does not depend on c. A character
    // outside the alphabet yields 0 and clears valid.
    for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint32_t match = equal(c, static_cast<std::uint8_t>(charset[i]));
        value |= i & (0 - match);
        found |= match;
    }
    valid &= found;
    return value;
}

// A group above 31 matches no entry and gives '\0'. encode rejects such groups afterwards.
char character_of(std::uint32_t group)
{
    std::uint32_t c = 0;
    for (std::uint32_t i = 0; i < 32; ++i)
        c |= static_cast<std::uint8_t>(charset[i]) & (0 - equal(group, i));
    return static_cast<char>(c);
}

class Checksum {
public:
    // Feeds the expanded human-readable part: the top 3 bits of each character, then a 0, then the
    // low 5 bits. Callers must pass it already lower-cased.
    explicit Checksum(std::string_view lower_hrp)
    {
        for (const char c : lower_hrp)
            add(static_cast<std::uint8_t>(c) >> 5);
        add(0);
        for (const char c : lower_hrp)
            add(static_cast<std::uint8_t>(c) & 31);
    }

    void add(std::uint32_t group)
    {
        static constexpr std::uint32_t generator[5] = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
        // The five bits shifted out select which generator words are XORed in, each through an
        // all-ones or all-zero mask instead of a branch.
        const std::uint32_t top = state_ >> 25;
        state_ = ((state_ & 0x1ffffff) << 5) ^ group;
        for (int i = 0; i < 5; ++i)
            state_ ^= generator[i] & (0 - ((top >> i) & 1));
    }

    std::uint32_t value() const { return state_; }

private:
    // Starts at 1, and a correctly encoded string brings it back to exactly 1 once its checksum
    // groups are fed.
    std::uint32_t state_ = 1;
};

bool valid_hrp_character(char c) { return c >= 33 && c <= 126; }

std::vector<std::uint8_t> regroup(std::span<const std::uint8_t> in, int from, int to, bool pad, bool& clean_padding)
{
    std::vector<std::uint8_t> out;
    out.reserve(in.size() * from / to + 1);
    std::uint32_t accumulator = 0;
    int bits = 0;
    const std::uint32_t out_mask = (1u << to) - 1;
    std::uint32_t too_wide = 0;
    for (const std::uint8_t value : in) {
        too_wide |= value >> from;
        // Masking to from + to bits bounds the accumulator, since no pending output ever needs
        // more bits than that.
        accumulator = ((accumulator << from) | value) & ((1u << (from + to)) - 1);
        for (bits += from; bits >= to;) {
            bits -= to;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & out_mask));
        }
    }
    if (pad && bits > 0)
        out.push_back(static_cast<std::uint8_t>((accumulator << (to - bits)) & out_mask));
    // Without padding, fewer than from bits may be left over, and they must be zero. For example,
    // two groups give 10 bits: one byte goes out and 2 leftover bits must be 0. too_wide catches
    // any input value with bits above from.
    clean_padding = too_wide == 0 && (pad || (bits < from && ((accumulator << (to - bits)) & out_mask) == 0));
    return out;
}

} // namespace

std::string encode(std::string_view hrp, std::span<const std::uint8_t> groups, std::size_t max_length)
{
    if (hrp.empty())
        throw std::invalid_argument("Bech32 needs a human-readable part");
    std::string text;
    text.reserve(hrp.size() + 1 + groups.size() + checksum_length);
    for (const char c : hrp) {
        if (!valid_hrp_character(c))
            throw std::invalid_argument("Bech32 human-readable part has a character outside 33-126");
        text += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    text += '1';
    // At this point text holds only the lower-cased part, which is the form the checksum expects.
    Checksum checksum(text.substr(0, hrp.size()));
    std::uint32_t largest = 0;
    for (const std::uint8_t group : groups) {
        largest |= group;
        checksum.add(group);
        text += character_of(group);
    }
    // largest ORs every group together, so it exceeds 31 whenever any group does.
    if (largest > 31)
        throw std::invalid_argument("Bech32 group above 31");
    for (std::size_t i = 0; i < checksum_length; ++i)
        checksum.add(0);
    // After six zero groups the polymod is the checksum itself. XOR 1 makes a correct string
    // polymod to 1. The groups are written high bits first.
    const std::uint32_t remainder = checksum.value() ^ 1;
    for (std::size_t i = 0; i < checksum_length; ++i)
        text += character_of((remainder >> (5 * (checksum_length - 1 - i))) & 31);
    if (text.size() > max_length)
        throw std::invalid_argument("Bech32 string longer than its limit");
    return text;
}

std::optional<Decoded> decode(std::string_view text, std::size_t max_length)
{
    if (text.size() > max_length)
        return std::nullopt;
    // The last '1' is the separator, since the human-readable part may itself contain '1'. A
    // separator at 0 means an empty human-readable part.
    const std::size_t separator = text.rfind('1');
    if (separator == std::string_view::npos || separator == 0 || text.size() - separator - 1 < checksum_length)
        return std::nullopt;

    std::uint32_t has_lower = 0, has_upper = 0, valid = 1;
    std::string lower(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = static_cast<std::uint8_t>(text[i]);
        const std::uint32_t upper = in_range(c, 'A', 'Z');
        has_upper |= upper;
        has_lower |= in_range(c, 'a', 'z');
        valid &= in_range(c, 33, 126);
        // Setting bit 5 turns 'A'-'Z' into lower case and leaves every other character unchanged.
        lower[i] = static_cast<char>(c | (upper << 5));
    }
    if (!valid || (has_lower & has_upper))
        return std::nullopt;

    Decoded decoded{lower.substr(0, separator), {}};
    Checksum checksum(decoded.hrp);
    const std::size_t data_length = text.size() - separator - 1;
    decoded.groups.resize(data_length);
    for (std::size_t i = 0; i < data_length; ++i) {
        decoded.groups[i] =
            static_cast<std::uint8_t>(group_of(static_cast<std::uint8_t>(lower[separator + 1 + i]), valid));
        checksum.add(decoded.groups[i]);
    }
    if (!valid || checksum.value() != 1)
        return std::nullopt;
    // Drops the six checksum groups, which the earlier length check guarantees are present.
    decoded.groups.resize(data_length - checksum_length);
    return decoded;
}

std::vector<std::uint8_t> bytes_to_groups(std::span<const std::uint8_t> bytes)
{
    bool clean = true;
    return regroup(bytes, 8, 5, true, clean);
}

std::optional<std::vector<std::uint8_t>> groups_to_bytes(std::span<const std::uint8_t> groups)
{
    bool clean = false;
    auto bytes = regroup(groups, 5, 8, false, clean);
    if (!clean)
        return std::nullopt;
    return bytes;
}

} // namespace sorvane::bech32
