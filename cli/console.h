#pragma once
// What the command-line tool needs from the console and the process. One
// implementation per platform: console_posix.cpp and console_windows.cpp.
#include "format2/stream.h"

#include <cstdio>
#include <memory>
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
bool standard_output_is_terminal();
// Standard input and output carry bytes unchanged (no newline translation), and a
// standard stream the caller closed stays unusable rather than being reused by a file.
void prepare_standard_streams();

// Shows the prompt on the terminal and reads one line without echoing it, as UTF-8.
// Echo comes back however the read ends, an interrupt included. Nothing when the
// terminal could not be read.
std::optional<std::string> read_line_without_echo(const std::string& prompt);

// Standard input and output as raw byte streams, for "-" in place of a file. Nothing
// may be written to std::cout while the writer is in use.
sorvane::format2::Reader standard_input_reader();
sorvane::format2::Writer standard_output_writer();

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// A file named on the command line, opened for reading, unbuffered and without any lock,
// so that other readers and writers go on undisturbed. Null when it cannot be opened.
InputFile open_unlocked_for_reading(const std::string& name);
// A disk file, as opposed to a pipe, terminal or device.
bool is_regular_file(std::FILE* file);

} // namespace sorvane::cli
