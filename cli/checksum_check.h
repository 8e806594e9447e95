#pragma once
// checksum-file --check: verifies the files that sha256sum-format lists name, and
// reports as sha256sum -c does.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cli {

// A file's digest in lower-case hex; nothing when the file cannot be read, and then why.
using DeliverDigestText =
    std::function<void(std::size_t index, const std::optional<std::string>& digest, const std::string& failure_cause)>;
// Computes the named files' digests and hands each over in the order of the names.
using DigestsOf = std::function<void(const std::vector<std::string>& names, const DeliverDigestText& deliver)>;

// Prints "NAME: OK" (unless quiet), "NAME: FAILED" or "NAME: FAILED open or read" for
// each listed file, and sha256sum's warnings; 0 when every file matched, otherwise 1.
// A list named "-" is standard input.
int check_listed_digests(const std::vector<std::string>& lists, bool quiet, const DigestsOf& digests_of);

} // namespace sorvane::cli
