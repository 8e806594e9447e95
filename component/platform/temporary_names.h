#pragma once
// The names of our temporary outputs: ".sorvane-<pid>-XXXXXX.tmp", the writing process's
// id in decimal (no leading zero) and six letters or digits. The id lets a later run
// tell a file whose writer is gone from one still being written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform {

// ".sorvane-<pid>-": what a temporary name of process `pid` starts with.
std::string temporary_name_start(std::uint32_t pid);
inline constexpr std::string_view temporary_name_end = ".tmp";
inline constexpr std::size_t temporary_name_random_length = 6;

// A fresh name of process `pid`: the start, random letters and digits, the end.
std::string new_temporary_name(std::uint32_t pid);

// The id of the process that wrote the temporary file `name` (a name without folder),
// or nothing when the name is not exactly of that form.
std::optional<std::uint32_t> writer_of_temporary(std::string_view name);
std::optional<std::uint32_t> writer_of_temporary(std::u16string_view name);

} // namespace sorvane::platform
