#pragma once
// Where the key comes from. Never the command line: other users can read a process's
// arguments.
#include "command_line.h"
#include "exit_status.h"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

// Why no key was had, and the exit status that tells it: a usage error, or a key file
// missing or unreadable.
struct KeyFailure {
    std::string message;
    int status = exit_usage;
    std::optional<Command> command = std::nullopt; // a usage error's command, whose help to read
};

// Whether a file read by read_secret_file is worth a warning when others may read it.
enum class SharedReading { warn, fine };

// In order: --key-env, --key-file, a prompt without echo on a terminal, otherwise the
// first line of standard input. The key goes into `key` as UTF-8; the caller wipes it,
// also when an error comes back. A key file that others may read is warned of.
std::optional<KeyFailure> obtain_key(const Invocation& invocation, bool input_uses_standard_input, std::string& key);

// Reads the secret file `name` whole (up to 1 MiB) into `text`; `what` names it in an
// error or warning, e.g. "key file". The caller wipes `text`, also when an error comes back.
std::optional<KeyFailure> read_secret_file(const std::string& name, std::string_view what, std::string& text,
                                           SharedReading shared = SharedReading::warn);

} // namespace sorvane::cli
