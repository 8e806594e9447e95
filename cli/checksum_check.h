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

// How --check reports, as sha256sum -c's options of the same names.
struct CheckOptions {
    bool quiet = false; // no OK lines
    bool status_only = false; // nothing on standard output and no warnings: the status tells
    bool strict = false; // an improperly formatted line fails the list
    bool warn = false; // each improperly formatted line is named
    bool ignore_missing = false; // a missing file is neither reported nor a failure
};

// Prints "NAME: OK", "NAME: FAILED" or "NAME: FAILED open or read" for each listed file,
// and sha256sum's warnings; 0 when every file matched, otherwise 1. A list named "-"
// is standard input.
int check_listed_digests(const std::vector<std::string>& lists, const CheckOptions& options,
                         const DigestsOf& digests_of);

} // namespace sorvane::cli
