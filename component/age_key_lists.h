#pragma once
// The Vault's age keys as scripts give them: lists of items, each a string of keys
// separated by white space or commas, or (for identities) the path of an identity file.
#include "age/age.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sorvane {

// An age status as the result code a Vault member returns.
std::int32_t result_of_age(age::Status status);

// Empty when the items hold no recipient, or one that does not parse.
std::optional<std::vector<age::Recipient>> recipients_from(std::span<const std::u16string> items);

// An item that starts (after white space) with "AGE-SECRET-KEY-" holds identities;
// any other is a path. Empty when there is no identity, one does not parse, or an
// identity file cannot be read or holds anything but identities and comments.
std::optional<std::vector<age::Identity>> identities_from(std::span<const std::u16string> items);

} // namespace sorvane
