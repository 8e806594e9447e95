#pragma once
// Where the help file is: the program has always named it bare, which only the current
// folder answers; started from elsewhere, the one installed beside the program is meant.
#include <string>

namespace testsorvane {

// `name` itself when the current folder holds it, else `name` in the program's folder.
std::string help_file_path(const std::string& name);

} // namespace testsorvane
