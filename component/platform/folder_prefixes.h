#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The folders to create, outermost first, so that the folder part of `path` exists.
// Windows rules: "a\b/c.txt" gives "a" and "a\b". Both "\" and "/" separate folders;
// the separator after a drive's ":" stays, so "C:\x\f" gives "C:\" and "C:\x".
std::vector<std::u16string> folder_prefixes(std::u16string_view path);
// POSIX rules: only "/" separates, so "a\b/c" gives "a\b" alone.
std::vector<std::string> posix_folder_prefixes(std::string_view path);

// The folder part with its last separator ("a/b/" of "a/b/c"), empty for a bare name:
// where a file that goes beside `path` is created.
std::u16string folder_part(std::u16string_view path);
std::string posix_folder_part(std::string_view path);

} // namespace sorvane::platform
