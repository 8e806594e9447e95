#pragma once
// The help: the whole usage, or one command's, from the command and option tables.
#include "command_table.h"

#include <string>

namespace sorvane::cli {

std::string usage_text();
std::string command_help_text(Command command);

} // namespace sorvane::cli
