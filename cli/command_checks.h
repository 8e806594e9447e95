#pragma once
// What the parser checks once it has read a command line: the values given, and the
// options and operands that have no single meaning together.
#include "command_line.h"
#include "format2/header.h"

#include <optional>
#include <string>

namespace sorvane::cli {

// --kdf-cost's value, when it is within every reader's bounds.
std::optional<format2::KdfParams> parsed_kdf_cost(const std::string& text);

// The first conflict in the invocation, which may be completed on the way (an implied
// OUT, the default operand, the job count); nothing when there is none.
std::optional<std::string> conflict_in(Invocation& invocation);

// Each command's own conflicts, as its entry in the command table names them.
std::optional<std::string> keygen_conflict(Invocation& invocation);
std::optional<std::string> checksum_conflict(Invocation& invocation);
std::optional<std::string> file_crypt_conflict(Invocation& invocation);

} // namespace sorvane::cli
