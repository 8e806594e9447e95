#pragma once
// Where the key comes from. Never the command line: other users can read a process's
// arguments.
#include "command_line.h"

#include <string>
#include <variant>

namespace sorvane::cli {

// In order: --key-env, --key-file, a prompt without echo on a terminal, otherwise the
// first line of standard input. The key comes back as UTF-8.
std::variant<std::string, UsageError> obtain_key(const Invocation& invocation, bool text_uses_standard_input);

} // namespace sorvane::cli
