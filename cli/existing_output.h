#pragma once
// An output that exists already is not replaced unless --force asks for it, as cp -n,
// gpg and age leave existing files alone.
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

// Nothing when `output` may be written; otherwise the line that refuses it, naming it.
// Standard output and an output that is the input itself (in place) are never refused.
std::optional<std::string> existing_output_refusal(std::string_view command, const std::string& input,
                                                   const std::string& output, bool force);

} // namespace sorvane::cli
