#pragma once
// The tool's exit statuses, in one table that --help prints and the documents follow.
#include <string>

namespace sorvane::cli {

// 1 to 6 are the file operations' result codes -1 to -6; the others follow sysexits.h
// and the shell's 128 + signal.
enum ExitStatus : int {
    exit_success = 0,
    exit_usage = 64,
    exit_bad_text = 65,
    exit_no_input = 66,
    exit_cannot_create = 73,
    exit_write_failed = 74,
};

// "Exit status:" and one line per status, as --help shows them.
std::string exit_status_text();

} // namespace sorvane::cli
