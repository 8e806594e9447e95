#pragma once
// The tool's command line: one command, its operands and the options.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sorvane::cli {

enum class Command {
    encrypt_string,
    decrypt_string,
    encrypt_file,
    decrypt_file,
    wipe_file,
    checksum_string,
    checksum_file,
    help,
    version,
};

struct Invocation {
    Command command = Command::help;
    std::vector<std::string> operands;
    bool bytes = false; // byte text instead of hex text
    std::optional<std::string> key_env;
    std::optional<std::string> key_file;
};

struct UsageError {
    std::string message;
};

std::variant<Invocation, UsageError> parse_command_line(const std::vector<std::string>& arguments);

bool command_needs_key(Command command);

std::string_view usage_text();

} // namespace sorvane::cli
