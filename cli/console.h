#pragma once
// What the command-line tool needs from the console and the process. One
// implementation per platform: console_posix.cpp and console_windows.cpp.
#include "io/stream.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvane::cli {

// The command line as UTF-8, program name excluded.
std::vector<std::string> utf8_arguments(int argc, char** argv);
// Raised where a key arrives as UTF-16 (Windows) and holds a lone surrogate, which has
// no UTF-8 form: such a key is refused rather than changed.
struct KeyNotUnicode : std::runtime_error {
    KeyNotUnicode()
        : std::runtime_error("the key is not valid Unicode text: it holds a lone UTF-16 surrogate, which has no "
                             "UTF-8 form; nothing was done")
    {
    }
};

// The value of an environment variable as UTF-8; nothing when it is not set. Raises
// KeyNotUnicode (Windows).
std::optional<std::string> environment_variable(const std::string& name);

bool standard_input_is_terminal();
bool standard_error_is_terminal();
bool standard_output_is_terminal();
// Standard input and output carry bytes unchanged (no newline translation), and a
// standard stream the caller closed stays unusable rather than being reused by a file.
void prepare_standard_streams();

// Shows the prompt on the terminal and reads one line without echoing it, as UTF-8.
// Echo comes back however the read ends, an interrupt included. Nothing when the
// terminal could not be read. Raises KeyNotUnicode (Windows).
std::optional<std::string> read_line_without_echo(const std::string& prompt);

// Standard input and output as raw byte streams, for "-" in place of a file. Nothing
// may be written to std::cout while the writer is in use.
sorvane::io::Reader standard_input_reader();
sorvane::io::Writer standard_output_writer();

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// A file named on the command line, opened for reading, unbuffered and without any lock,
// so that other readers and writers go on undisturbed. Null when it cannot be opened.
InputFile open_unlocked_for_reading(const std::string& name);

// Whether an open key file may be read by others than its owner (POSIX group or other
// read bits), as ssh warns of for its keys. Never on Windows, whose ACLs say otherwise.
bool readable_by_others(std::FILE* file);

// A decrypted file's mode: those of the file it replaces at `path`, or else those
// a new file gets under the umask. Taken before the output is written and given after;
// nothing to do on Windows, where the folder's ACL decides.
std::optional<unsigned> plaintext_mode_for(const std::string& path);
void give_mode(const std::string& path, unsigned mode);

// Lets the owner write a read-only file, as shred -f does before overwriting it; false
// when that failed.
bool make_writable(const std::string& path);
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

// A new file for a secret, made only if no entry has the name (a link to one
// included), readable and writable by its owner only on POSIX (on Windows it takes its
// folder's permissions). Null, with errno set, when it cannot be made.
OutputFile create_private_file(const std::string& name);

// Folders, for walking them. Names are UTF-8 as on the command line (on POSIX simply
// the bytes).
bool is_folder_separator(char c);

enum class EntryKind { missing, regular, folder, link, other };
struct Entry {
    std::string name; // within its folder
    EntryKind kind = EntryKind::missing;
    std::uint64_t size = 0; // of a regular file
};
// What a name given on the command line is, a link followed.
Entry entry_at(const std::string& path);
// A folder's entries but "." and "..", sorted by name; links are not followed, so a
// link to a folder is a link. Nothing, with the cause recorded, when it cannot be read.
std::optional<std::vector<Entry>> folder_entries(const std::string& folder);

} // namespace sorvane::cli
