/*
 * Parses and writes the age header and computes its MAC. read_header checks the version line, then
 * alternates stanza lines and their base64 bodies until the "---" line. It copies the exact bytes
 * it accepts into mac_input, so that mac_matches can recompute the HMAC once a file key is known.
 * header_text writes the same grammar from stanzas, and sealed_header appends the MAC computed
 * over that text.
 */
#include "header.h"

#include "constant_time.h"
#include "hkdf.h"
#include "hmac_sha256.h"
#include "secure_zero.h"
#include "text64.h"

#include <algorithm>

namespace sorvane::age {
namespace {

constexpr std::string_view version_line = "age-encryption.org/v1";
constexpr std::string_view stanza_mark = "-> ";
constexpr std::string_view mac_mark = "---";
constexpr std::size_t body_columns = 64;
// No sound header has lines near this long, and reading one must not take the memory.
constexpr std::size_t max_line_length = 4096;
// Nor near this many stanzas, nor this many bytes in all.
constexpr std::size_t max_stanzas = 1024;
constexpr std::size_t max_header_size = 1 << 20;

bool is_base64_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Refusing empty text is what makes split_arguments reject doubled, leading or trailing spaces.
bool visible_ascii(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// Example: "X25519 abc" yields two arguments, while "X25519  abc" fails on the empty argument
// between the two spaces.
bool split_arguments(std::string_view text, std::vector<std::string>& arguments)
{
    for (;;) {
        const std::size_t space = text.find(' ');
        const std::string_view argument = text.substr(0, space);
        if (!visible_ascii(argument))
            return false;
        arguments.emplace_back(argument);
        if (space == std::string_view::npos)
            return true;
        text.remove_prefix(space + 1);
    }
}

// The body lines of a stanza, up to and including the first one shorter than 64.
Status read_body(BufferedInput& input, Header& header, Stanza& stanza)
{
    std::string text;
    std::string line;
    for (;;) {
        // With a limit of 64, any longer body line comes back as too_long and so is damaged; an
        // unterminated line is damaged too.
        const auto got = input.read_line(line, body_columns);
        if (got == BufferedInput::Line::read_failed)
            return Status::read_failed;
        if (got != BufferedInput::Line::ok || !std::all_of(line.begin(), line.end(), is_base64_char))
            return Status::damaged;
        header.mac_input.append(line).push_back('\n');
        // Caps the whole header at 1 MiB as body lines accumulate.
        if (header.mac_input.size() > max_header_size)
            return Status::damaged;
        text += line;
        // A 64-column line means more follows. Example: a 32-byte body is 43 characters on one
        // line, while a 48-byte body is one 64-column line and then an empty one.
        if (line.size() < body_columns)
            return decode_unpadded(text, stanza.body) ? Status::ok : Status::damaged;
    }
}

} // namespace

Status read_header(BufferedInput& input, Header& header)
{
    std::string line;
    auto next_line = [&]() {
        const auto got = input.read_line(line, max_line_length);
        if (got == BufferedInput::Line::read_failed)
            return Status::read_failed;
        return got == BufferedInput::Line::ok ? Status::ok : Status::damaged;
    };
    if (const Status status = next_line(); status != Status::ok)
        return status;
    if (line != version_line)
        return Status::damaged;
    // The MAC input starts from the version line and its LF.
    header.mac_input.assign(line).push_back('\n');
    for (;;) {
        if (const Status status = next_line(); status != Status::ok)
            return status;
        // The MAC line: only "---" goes into mac_input, since the MAC cannot cover itself. One
        // space and exactly 32 bytes of unpadded base64 must follow.
        if (line.starts_with(mac_mark)) {
            header.mac_input += mac_mark;
            std::vector<std::uint8_t> mac;
            const std::string_view encoded = std::string_view(line).substr(mac_mark.size());
            // A header needs at least one stanza before its MAC line.
            if (header.stanzas.empty() || !encoded.starts_with(' ') || !decode_unpadded(encoded.substr(1), mac) ||
                mac.size() != mac_size)
                return Status::damaged;
            std::copy(mac.begin(), mac.end(), header.mac.begin());
            return Status::ok;
        }
        // The count is checked before a stanza is added, so at most 1024 are kept.
        if (!line.starts_with(stanza_mark) || header.stanzas.size() == max_stanzas)
            return Status::damaged;
        Stanza& stanza = header.stanzas.emplace_back();
        // The arguments follow "-> ", and since an empty argument fails, every kept stanza has at
        // least its type.
        if (!split_arguments(std::string_view(line).substr(stanza_mark.size()), stanza.arguments))
            return Status::damaged;
        header.mac_input.append(line).push_back('\n');
        if (const Status status = read_body(input, header, stanza); status != Status::ok)
            return status;
    }
}

std::string header_text(std::span<const Stanza> stanzas)
{
    std::string text(version_line);
    text += '\n';
    for (const Stanza& stanza : stanzas) {
        text += "->";
        for (const std::string& argument : stanza.arguments)
            text.append(" ").append(argument);
        text += '\n';
        const std::string body = encode_unpadded(stanza.body);
        // Full lines, then a shorter one, empty when the body fills its last line.
        for (std::size_t at = 0;; at += body_columns) {
            // min keeps substr's position in range when the loop steps past the body's end, as it
            // does when the length is an exact multiple of 64.
            const std::string_view part = std::string_view(body).substr(std::min(at, body.size()), body_columns);
            text.append(part).push_back('\n');
            if (part.size() < body_columns)
                break;
        }
    }
    text += mac_mark;
    return text;
}

std::array<std::uint8_t, mac_size> header_mac(std::span<const std::uint8_t, file_key_size> file_key,
                                              std::string_view mac_input)
{
    static constexpr std::string_view info = "header";
    std::array<std::uint8_t, mac_size> mac_key{};
    // The MAC key comes from HKDF with an empty salt and the info "header", and it is wiped as
    // soon as the HMAC holds it.
    hkdf_sha256(file_key, {}, std::span(reinterpret_cast<const std::uint8_t*>(info.data()), info.size()), mac_key);
    TCE_hmac_sha256 hmac;
    hmac.Init(mac_key);
    secure_zero(mac_key.data(), mac_key.size());
    hmac.Update(std::span(reinterpret_cast<const std::uint8_t*>(mac_input.data()), mac_input.size()));
    std::array<std::uint8_t, mac_size> mac{};
    hmac.Final(mac.data());
    return mac;
}

std::string sealed_header(std::span<const Stanza> stanzas, std::span<const std::uint8_t, file_key_size> file_key)
{
    std::string text = header_text(stanzas);
    const auto mac = header_mac(file_key, text);
    // The MAC covers the text through "---", which is what read_header collects into mac_input, so
    // a header written here verifies when read back.
    text.append(" ").append(encode_unpadded(mac)).push_back('\n');
    return text;
}

bool mac_matches(const Header& header, std::span<const std::uint8_t, file_key_size> file_key)
{
    const auto expected = header_mac(file_key, header.mac_input);
    return constant_time_equal(expected, header.mac);
}

} // namespace sorvane::age
