#pragma once
// Where each of several files goes: beside it with a suffix added or taken off, or into
// an output folder. Names are joined byte by byte, with "/" between a folder and what
// lies in it, and never converted.
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

struct OutputNaming {
    bool encrypting = true;
    std::optional<std::string> suffix;
    std::optional<std::string> output_dir;
};

// The last part of a path, trailing separators left out: "a/b/" gives "b"; empty for a
// part that names no entry of its own ("/", ".", "..").
std::string last_part(std::string_view path);
// `name` inside `folder`.
std::string joined(std::string_view folder, std::string_view name);
// Whether a name ends in the suffix, with something of its last part before it.
bool carries_suffix(std::string_view name, std::string_view suffix);

// The output for `input`, which lies at `below` under the output folder, if there is
// one. Nothing when decrypting a name that does not carry the suffix.
std::optional<std::string> output_name(const OutputNaming& naming, const std::string& input, const std::string& below);

} // namespace sorvane::cli
