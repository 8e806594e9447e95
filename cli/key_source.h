#pragma once
// Where the key comes from. Never the command line: other users can read a process's
// arguments.
#include "command_line.h"
#include "exit_status.h"

#include <optional>
#include <string>

namespace sorvane::cli {

// Why no key was had, and the exit status that tells it: a usage error, or a key file
// missing or unreadable.
struct KeyFailure {
    std::string message;
    int status = exit_usage;
};

// In order: --key-env, --key-file, a prompt without echo on a terminal, otherwise the
// first line of standard input. The key goes into `key` as UTF-8; the caller wipes it,
// also when an error comes back. A key file that others may read is warned of.
std::optional<KeyFailure> obtain_key(const Invocation& invocation, bool input_uses_standard_input, std::string& key);

} // namespace sorvane::cli
