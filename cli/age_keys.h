#pragma once
// The age keys of a run: the recipients that --to and --to-file name, and the
// identities of each --identity file. They take the place of a key.
#include "age/keys.h"
#include "command_line.h"
#include "key_source.h"

#include <optional>
#include <vector>

namespace sorvane::cli {

struct AgeKeys {
    std::vector<age::Recipient> recipients;
    std::vector<age::Identity> identities;
};

// A recipient or identity that cannot be read, or a file that holds anything else, is
// a usage error that names it.
std::optional<KeyFailure> load_age_keys(const Invocation& invocation, AgeKeys& keys);

} // namespace sorvane::cli
