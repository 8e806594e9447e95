#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The folders to create, outermost first, so that the folder part of `path` exists:
// "a\b/c.txt" gives "a" and "a\b". Both "\" and "/" separate folders; the separator
// after a drive's ":" stays, so "C:\x\f" gives "C:\" and "C:\x".
std::vector<std::u16string> folder_prefixes(std::u16string_view path);

} // namespace sorvane::platform
