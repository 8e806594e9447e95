#pragma once
#include "result_codes.h"

#include <cstdint>
#include <string>

namespace sorvane::cli {

// A file operation's result as standard error shows it, newline included: the result's
// text, then the file (for a failure, or for a success among several files) and, for a
// failure, what the system said. E.g. "-2 = Unable to open output file: out.enc: No
// space left on device".
std::string result_line(FileOperation operation, std::int32_t code, const std::string& name, const std::string& cause,
                        bool several);

} // namespace sorvane::cli
