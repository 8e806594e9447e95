#pragma once
// What the command-line tool needs from the console and the process. One
// implementation per platform: console_posix.cpp and console_windows.cpp.
#include <optional>
#include <string>
#include <vector>

namespace sorvane::cli {

// The command line as UTF-8, program name excluded.
std::vector<std::string> utf8_arguments(int argc, char** argv);
// The value of an environment variable as UTF-8; nothing when it is not set.
std::optional<std::string> environment_variable(const std::string& name);

bool standard_input_is_terminal();
bool standard_error_is_terminal();
// Standard input and output carry bytes unchanged (no newline translation).
void use_binary_standard_streams();

// Shows the prompt on the terminal and reads one line without echoing it, as UTF-8.
// Nothing when the terminal could not be read.
std::optional<std::string> read_line_without_echo(const std::string& prompt);

} // namespace sorvane::cli
