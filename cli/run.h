#pragma once
#include <string>
#include <vector>

namespace sorvane::cli {

// Exit statuses: 0 success, 1 to 4 for the result codes -1 to -4, 64 for usage errors,
// 65 for a text to decrypt that is not in the form asked for, 74 when the result could
// not be written out.
constexpr int exit_usage = 64;
constexpr int exit_bad_text = 65;
constexpr int exit_write_failed = 74;

// Runs one command line (program name excluded) and returns the exit status.
int run(const std::vector<std::string>& arguments);

} // namespace sorvane::cli
