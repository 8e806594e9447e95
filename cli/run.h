#pragma once
#include "exit_status.h"

#include <string>
#include <vector>

namespace sorvane::cli {

// Runs one command line (program name excluded) and returns the exit status.
int run(const std::vector<std::string>& arguments);

} // namespace sorvane::cli
