/*
 * Builds the exit-status section of the help from one constant table of statuses and their
 * meanings. exit_status_text walks the table in order and pads each status into an eight-column
 * label. It then copies the meaning after the label, turning each embedded newline into a line
 * break plus eight spaces, so continuation lines sit under the first line's text.
 */
#include "exit_status.h"

#include <array>
#include <string_view>

namespace sorvane::cli {
namespace {

// One row of the table: a status and its text, where each '\n' marks a place the help breaks the
// line.
struct ExitStatusMeaning {
    int status;
    std::string_view meaning;
};

// Rows print in array order, so a status added here shows in --help at its place in the array, not
// sorted by number.
constexpr std::array exit_statuses{
    ExitStatusMeaning{exit_success, "success"},
    ExitStatusMeaning{1, "input file unusable (checksum-file: a file failed or could not be read)"},
    ExitStatusMeaning{2, "output file unusable (wipe-file: the file could not be deleted, and may\n"
                         "already be partly or wholly overwritten)"},
    ExitStatusMeaning{3, "wrong key, no matching identity, or file not encrypted"},
    ExitStatusMeaning{4, "empty key"},
    ExitStatusMeaning{5, "format 2 or age: damaged or changed (unprotect: not protected text that\n"
                         "this user or computer can open)"},
    ExitStatusMeaning{6, "not enough memory for the key derivation"},
    ExitStatusMeaning{exit_usage, "usage error, or the keys typed three times differently (also a\n"
                                  "recipient, identity or key file that holds something else;\n"
                                  "protect and unprotect elsewhere than on Windows)"},
    ExitStatusMeaning{exit_bad_text, "decrypt-string: TEXT is not in the form asked for (keygen -y: FILE\n"
                                     "holds no list of identities; protect: the text is not UTF-8)"},
    ExitStatusMeaning{exit_no_input, "a key or identity file is missing or cannot be read"},
    ExitStatusMeaning{exit_cannot_create, "an output exists already and --force was not given"},
    ExitStatusMeaning{exit_write_failed, "the result could not be written to standard output"},
    ExitStatusMeaning{129, "ended by SIGHUP (its temporary file removed)"},
    ExitStatusMeaning{130, "interrupted, Ctrl-C or SIGINT (its temporary file removed)"},
    ExitStatusMeaning{143, "ended by SIGTERM (its temporary file removed)"},
};

} // namespace

std::string exit_status_text()
{
    std::string text = "Exit status (with several FILEs, that of the first FILE that failed):\n";
    for (const auto& [status, meaning] : exit_statuses) {
        std::string label = "  " + std::to_string(status);
        // Pads the label to eight columns: "  130" (five characters) becomes "  130   ". A longer
        // label would be cut, but every status here has at most three digits.
        label.resize(8, ' ');
        text += label;
        for (const char c : meaning)
            c == '\n' ? text.append("\n").append(8, ' ') : text.append(1, c);
        text += '\n';
    }
    return text;
}

} // namespace sorvane::cli
