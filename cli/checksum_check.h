#pragma once
// checksum-file --check: verifies the files that sha256sum-format lists name, and
// reports as sha256sum -c does.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cli {

// A file's digest in lower-case hex; nothing when the file cannot be read, with the
// cause in platform::last_failure_cause().
using DigestOf = std::function<std::optional<std::string>(const std::string& name)>;

// Prints "NAME: OK" (unless quiet), "NAME: FAILED" or "NAME: FAILED open or read" for
// each listed file, and sha256sum's warnings; 0 when every file matched, otherwise 1.
// A list named "-" is standard input.
int check_listed_digests(const std::vector<std::string>& lists, bool quiet, const DigestOf& digest_of);

} // namespace sorvane::cli
