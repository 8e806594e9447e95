#pragma once
// protect and unprotect: a secret text kept for this Windows user or machine, readable
// by the Vault's UnprotectString and written by its ProtectString.
#include <string>

namespace sorvane::cli {

// Protects the UTF-8 text in the file `source` ("-": standard input), all of it as it
// is, and prints it as base64 on a line. Returns the exit status.
int protect_command(const std::string& source, bool for_machine);

// Prints the text that the base64 in `source` protects, as UTF-8 and as it was, with
// nothing added. Returns the exit status.
int unprotect_command(const std::string& source);

} // namespace sorvane::cli
