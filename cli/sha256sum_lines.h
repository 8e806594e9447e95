#pragma once
// Checksum lists in sha256sum's format, so that lists pass between the two tools.
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

// "digest  name". A name holding "\", a line feed or a carriage return is written with
// those escaped as \\, \n and \r, and the line then starts with "\".
std::string sha256sum_line(std::string_view lower_case_digest, std::string_view name);

// BSD's "SHA256 (name) = digest", as sha256sum --tag writes it, escaped the same way.
std::string bsd_tag_line(std::string_view lower_case_digest, std::string_view name);

struct ListedFile {
    std::string digest; // 64 hexadecimal digits, in either case
    std::string name;
};

// One line of a list as sha256sum -c reads it ("digest  name", "digest *name" or
// "SHA256 (name) = digest", maybe escaped); nothing when the line is in no such form.
std::optional<ListedFile> parse_sha256sum_line(std::string_view line);

// The name as sha256sum -c shows it before ": OK": escaped, after a "\", only when it
// holds a line feed, so that each verdict stays on one line.
std::string verdict_name(std::string_view name);

} // namespace sorvane::cli
