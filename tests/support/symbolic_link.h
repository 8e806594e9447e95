#pragma once
#include <filesystem>

namespace sorvane::test {

// Makes `link` a symbolic link to `target`, with the system's own call or, under Wine,
// whose Windows side cannot make one, as a POSIX link made by the host's ln: Windows
// programs see it as Wine shows such links. False when neither works.
bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link);

} // namespace sorvane::test
