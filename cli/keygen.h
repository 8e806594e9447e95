#pragma once
// keygen: a new age identity in age-keygen's form, or the recipients of identities.
#include <optional>
#include <string>

namespace sorvane::cli {

// Writes a new identity to standard output, or to the new file `output`, which must
// not exist yet. Returns the exit status.
int make_identity(const std::optional<std::string>& output);

// Prints the recipient of each identity in the file `source` ("-": standard input).
// Returns the exit status.
int print_recipients(const std::string& source);

} // namespace sorvane::cli
