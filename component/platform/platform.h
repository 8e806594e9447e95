#pragma once
// What the component needs from the operating system. One implementation per
// platform: platform_windows.cpp and platform_posix.cpp. Only regular disk files are
// opened: devices, pipes and FIFOs are refused.
#include "native_path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform {

// An open file. Readers share it with other readers; a file opened for writing or
// wiping is shared with nobody. An open that conflicts fails at once, in this process
// or another. Closed when destroyed.
class File {
public:
    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    ~File();

    // An existing file, for reading.
    static std::optional<File> open_for_reading(const NativePath& path);
    static std::optional<File> open_for_reading(std::u16string_view path)
    {
        return open_for_reading(NativePath::from_utf16(path));
    }
    // An existing, writable file, for reading and writing. A file marked read-only
    // fails, and so does a symbolic link (or any reparse point): the link is not followed.
    static std::optional<File> open_for_overwrite(const NativePath& path);

    // Fills the buffer unless the end comes first; the count read, or nothing on failure.
    std::optional<std::size_t> read(void* buffer, std::size_t size);
    // True when every byte was written.
    bool write(const void* buffer, std::size_t size);
    bool flush_to_device();
    bool rewind();
    std::optional<std::uint64_t> size();
    // How many names (hard links) the file has; nothing on failure.
    std::optional<std::uint64_t> link_count();
    // False when the system reports that the close failed (written data may be lost).
    bool close();

    struct Handle; // the platform's handle, opaque here
    explicit File(std::unique_ptr<Handle> handle);
    const Handle& handle() const { return *handle_; }

private:
    std::unique_ptr<Handle> handle_;
};

// An output that takes the place of its path only once it is complete. It is written
// to a new temporary file ".sorvane-<pid>-XXXXXX.tmp" in the path's folder, created
// exclusively (readable by its owner only on POSIX), and renamed over the path in one
// step after it reached the device. Until then the path is exactly as it was; an
// output abandoned before commit() removes its temporary file and the folders it made.
// The first output into a folder removes the temporary files there that killed
// processes left (see abandoned_temporaries.h).
class PendingOutput {
public:
    // Whether the path may name `input` itself. Only an operation that has read all of
    // its input before commit() and never leaves plaintext behind may replace it; the
    // input must then be closed before commit(). The new file keeps the input's owner,
    // group and permissions where this process may set them (on Windows its attributes
    // and security). An input with other hard links is refused unless `replace_linked`
    // says so: those names would go on showing the old file.
    enum class InputAtPath { refuse, replace, replace_linked };

    // Nothing when the path cannot be replaced: it is `input` itself (under any name)
    // and that is refused, is read-only, held open elsewhere, or not a regular file; or
    // no temporary file can be made beside it. Missing folders of the path are created first.
    static std::optional<PendingOutput> begin(const NativePath& path, const File& input,
                                              InputAtPath input_at_path = InputAtPath::refuse)
    {
        return begin_beside(path, &input, input_at_path);
    }
    // The same for an input that is no file (a pipe): there is nothing to compare with.
    static std::optional<PendingOutput> begin(const NativePath& path)
    {
        return begin_beside(path, nullptr, InputAtPath::refuse);
    }
    PendingOutput(PendingOutput&&) noexcept;
    PendingOutput& operator=(PendingOutput&&) noexcept;
    ~PendingOutput();

    bool write(const void* buffer, std::size_t size);
    // Flushes, closes and puts the file in place. False leaves the path as it was.
    bool commit();

    struct State;
    explicit PendingOutput(std::unique_ptr<State> state);

private:
    static std::optional<PendingOutput> begin_beside(const NativePath& path, const File* input,
                                                     InputAtPath input_at_path);
    std::unique_ptr<State> state_;
};

bool delete_file(const NativePath& path);

// Makes the missing folders of the path's folder part, none through a link past
// path.links_end() (it stops there). A program's interruption removes those it made
// while they are empty. For outputs to come.
void make_folders_for(const NativePath& path);

// Why the latest failed step of this process failed, in the system's words (e.g. "No space
// left on device"), for a caller that shows more than a result code. Each failing step
// records its cause; nothing clears it but the caller. Results do not depend on it.
std::string last_failure_cause();
void clear_failure_cause();
void record_failure_cause(std::string cause);
// Records why the system call that just failed failed (errno; GetLastError on Windows).
void record_system_failure_cause();
// For its lifetime, the thread that made it records and reads a cause of its own, so
// that operations running in parallel threads each report theirs.
class OwnFailureCause {
public:
    OwnFailureCause();
    ~OwnFailureCause();
    OwnFailureCause(const OwnFailureCause&) = delete;
    OwnFailureCause& operator=(const OwnFailureCause&) = delete;
};
void sleep_milliseconds(unsigned milliseconds);
// The processors this process may run on (its affinity, e.g. under taskset), at least 1.
unsigned usable_processors();

// For a program that owns its process (the command-line tool): from now on an
// interruption (SIGINT, SIGTERM, SIGHUP; a console break on Windows) removes the
// pending output's temporary file and exits with 128 + the signal's number. A file
// that grows past the file-size limit (RLIMIT_FSIZE) is then a failed write.
void remove_pending_output_on_interrupt();

// The 8-bit form: one conversion per UTF-16 code unit through the ANSI code page
// (Windows-1252 off Windows); characters the code page lacks become its default "?".
// A multi-byte code page gives more bytes than code units.
std::string to_8bit(std::u16string_view text);
// The text whose 8-bit form is `bytes`, read through the same code page.
std::u16string from_8bit(std::string_view bytes);

// Byte text: one character per byte, and back. Under a single-byte code page a byte is
// the character the code page gives it, as stored strings expect. A multi-byte code page
// would join or drop bytes, so there byte b is the character U+00bb.
std::u16string byte_text(std::string_view bytes);
std::string bytes_of_byte_text(std::u16string_view text);

} // namespace sorvane::platform
