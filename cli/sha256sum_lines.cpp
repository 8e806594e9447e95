/*
 * Writes and reads checksum-list lines in sha256sum's layout and in the BSD tag layout. A name
 * holding a backslash, line feed or carriage return is escaped, and its line gets a leading
 * backslash as a marker. Parsing strips that marker and picks the layout by the "SHA256 (" prefix.
 * It undoes escapes only when the marker was present. `verdict_name` escapes only for line feeds.
 */
#include "sha256sum_lines.h"

#include <algorithm>

namespace sorvane::cli {
namespace {

constexpr std::size_t digest_digits = 64;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string escaped(std::string_view name)
{
    // Backslashes are doubled, so that `unescaped` can tell an escaped line feed from a real
    // backslash followed by "n".
    std::string text;
    for (const char c : name) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

// Nothing comes back for a lone backslash at the end or for an escape other than \\, \n or \r, so
// a malformed name rejects its whole line.
std::optional<std::string> unescaped(std::string_view name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            text += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\': text += '\\'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return std::nullopt;
        }
    }
    return text;
}

bool needs_escape(std::string_view name) { return name.find_first_of("\\\n\r") != std::string_view::npos; }

std::string shown_name(std::string_view name) { return needs_escape(name) ? escaped(name) : std::string(name); }

constexpr std::string_view bsd_start = "SHA256 (";
constexpr std::string_view bsd_middle = ") = ";

bool is_digest(std::string_view text)
{
    return text.size() == digest_digits && std::ranges::all_of(text, is_hex_digit);
}

// "digest  name" or "digest *name"; the name as written.
std::optional<ListedFile> gnu_line(std::string_view line)
{
    // The shortest line is 64 digits, a space, a space or '*' for the mode, and one name
    // character: 67 bytes.
    if (line.size() < digest_digits + 3 || !is_digest(line.substr(0, digest_digits)) || line[digest_digits] != ' ' ||
        (line[digest_digits + 1] != ' ' && line[digest_digits + 1] != '*'))
        return std::nullopt;
    // The name starts after both separator characters, at offset 66.
    return ListedFile{std::string(line.substr(0, digest_digits)), std::string(line.substr(digest_digits + 2))};
}

// "SHA256 (name) = digest"; the name is all between, so it may hold ") = " itself.
std::optional<ListedFile> bsd_line(std::string_view line)
{
    // The shortest BSD line is 8 bytes of "SHA256 (", 4 of ") = ", 64 digits and a one-byte name:
    // 77 bytes.
    if (!line.starts_with(bsd_start) || line.size() < bsd_start.size() + bsd_middle.size() + digest_digits + 1)
        return std::nullopt;
    // The digest is taken from the end of the line, so everything before the last ") = " belongs
    // to the name.
    const std::string_view digest = line.substr(line.size() - digest_digits);
    const std::string_view before = line.substr(0, line.size() - digest_digits);
    if (!is_digest(digest) || !before.ends_with(bsd_middle))
        return std::nullopt;
    // Its length is what remains after the 8-byte start and the 4-byte middle; for "SHA256 (a) = "
    // followed by 64 digits, the name is "a".
    const std::string_view name = before.substr(bsd_start.size(), before.size() - bsd_start.size() - bsd_middle.size());
    return name.empty() ? std::nullopt : std::optional(ListedFile{std::string(digest), std::string(name)});
}

} // namespace

std::string sha256sum_line(std::string_view lower_case_digest, std::string_view name)
{
    // The marker goes before the digest, ahead of everything else on the line.
    std::string line = needs_escape(name) ? "\\" : "";
    return line.append(lower_case_digest).append("  ").append(shown_name(name));
}

std::string bsd_tag_line(std::string_view lower_case_digest, std::string_view name)
{
    std::string line = needs_escape(name) ? "\\" : "";
    return line.append(bsd_start).append(shown_name(name)).append(bsd_middle).append(lower_case_digest);
}

std::optional<ListedFile> parse_sha256sum_line(std::string_view line)
{
    if (line.ends_with('\r')) // a list written on Windows
        line.remove_suffix(1);
    // Leading spaces and tabs are skipped; on a blank line find_first_not_of gives npos, which is
    // clamped to the size and empties the view.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    const bool escape = line.starts_with('\\');
    if (escape)
        line.remove_prefix(1);
    // Once the marker is removed, a BSD line still starts with "SHA256 (".
    auto listed = line.starts_with(bsd_start) ? bsd_line(line) : gnu_line(line);
    // A name on a line without the marker is kept as written, backslashes included.
    if (!listed || !escape)
        return listed;
    auto real_name = unescaped(listed->name);
    if (!real_name)
        return std::nullopt;
    listed->name = std::move(*real_name);
    return listed;
}

std::string verdict_name(std::string_view name)
{
    if (name.find('\n') == std::string_view::npos)
        return std::string(name);
    std::string shown = "\\";
    return shown.append(escaped(name));
}

} // namespace sorvane::cli
