#pragma once
// The options: their names, their values, the commands they apply to and their help.
#include "command_line.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::cli {

struct OptionSpec {
    std::string_view name;
    std::string_view short_name;
    std::string_view value_name; // empty for an option that takes no value
    unsigned commands;
    std::string_view help;
    bool Invocation::*flag;
    std::optional<std::string> Invocation::*value;
    // Set for an option whose value is optional: given alone it takes this value, and
    // another value only as --option=VALUE.
    std::string_view default_value = {};
    // Set for an option that may be given again: each value is kept.
    std::vector<std::string> Invocation::*values = nullptr;
};

std::span<const OptionSpec> options();
// The option of that long or short name; null when none.
const OptionSpec* find_option(std::string_view name);

} // namespace sorvane::cli
