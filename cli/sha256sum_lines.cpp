#include "sha256sum_lines.h"

#include <algorithm>

namespace sorvane::cli {
namespace {

constexpr std::size_t digest_digits = 64;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string escaped(std::string_view name)
{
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

} // namespace

std::string sha256sum_line(std::string_view lower_case_digest, std::string_view name)
{
    const bool escape = name.find_first_of("\\\n\r") != std::string_view::npos;
    std::string line = escape ? "\\" : "";
    line.append(lower_case_digest).append("  ").append(escape ? escaped(name) : std::string(name));
    return line;
}

std::optional<ListedFile> parse_sha256sum_line(std::string_view line)
{
    if (line.ends_with('\r')) // a list written on Windows
        line.remove_suffix(1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    const bool escape = line.starts_with('\\');
    if (escape)
        line.remove_prefix(1);
    if (line.size() < digest_digits + 3 || !std::all_of(line.begin(), line.begin() + digest_digits, is_hex_digit) ||
        line[digest_digits] != ' ' || (line[digest_digits + 1] != ' ' && line[digest_digits + 1] != '*'))
        return std::nullopt;
    const std::string_view name = line.substr(digest_digits + 2);
    auto real_name = escape ? unescaped(name) : std::optional<std::string>(std::string(name));
    if (!real_name)
        return std::nullopt;
    return ListedFile{std::string(line.substr(0, digest_digits)), std::move(*real_name)};
}

std::string verdict_name(std::string_view name)
{
    if (name.find('\n') == std::string_view::npos)
        return std::string(name);
    std::string shown = "\\";
    return shown.append(escaped(name));
}

} // namespace sorvane::cli
