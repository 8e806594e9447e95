#pragma once
// Where the key comes from. Never the command line: other users can read a process's
// arguments.
#include "command_line.h"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

// In order: --key-env, --key-file, a prompt without echo on a terminal, otherwise the
// first line of standard input. The key goes into `key` as UTF-8; the caller wipes it,
// also when an error comes back.
// Reads the secret file `name` whole (up to 1 MiB) into `text`; `what` names it in an
// error, e.g. "key file". The caller wipes `text`, also when an error comes back.
std::optional<UsageError> read_secret_file(const std::string& name, std::string_view what, std::string& text);

std::optional<UsageError> obtain_key(const Invocation& invocation, bool input_uses_standard_input, std::string& key);

} // namespace sorvane::cli
