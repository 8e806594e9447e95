// POSIX rendering of the component's file access. Sharing is a flock taken at open:
// shared by readers, exclusive for writers and wipes. flock locks belong to the open
// file description, so two opens conflict even within one process, as two Windows
// opens with incompatible share modes would.
// Paths are the caller's bytes, handed to the system unchanged.
#include "platform.h"

#include "abandoned_temporaries.h"
#include "folder_prefixes.h"
#include "held_folder_posix.h"
#include "interrupt_cleanup.h"
#include "pending_output_parts.h"
#include "writeback_posix.h"
#include "text/utf.h"
#include "text/windows_1252.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace sorvane::platform {

struct File::Handle {
    int fd = -1;
    ~Handle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Records errno's meaning as the cause of a failure; false, for the caller to return.
bool system_failure(int error = errno)
{
    // O_NOFOLLOW reports a link as a loop; the user named a link, not a loop.
    record_failure_cause(error == ELOOP ? "Is a symbolic link" : std::generic_category().message(error));
    return false;
}

bool refusal(const char* cause)
{
    record_failure_cause(cause);
    return false;
}

bool well_formed(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
            return false;
    }
    return true;
}

// Tests and services often run as root, where permission bits do not stop writes; a
// file with no write bit at all counts as read-only, as the read-only attribute would.
bool marked_read_only(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Opens `path`, following no link past path.links_end(). A name swapped for a link
// since it was listed then fails (ELOOP).
int open_without_links_below(const NativePath& path, int flags)
{
    const auto folder = open_folder_holding(path);
    return folder ? open_retrying(folder->entry().c_str(), flags | O_NOFOLLOW, folder->fd()) : -1;
}

bool lock_exclusively(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool lock_shared(int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }

bool write_all(int fd, const void* buffer, std::size_t size)
{
    auto source = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = ::write(fd, source, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return system_failure(put == 0 ? EIO : errno);
        source += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A close that fails may have lost written data (NFS reports write errors there).
// EINTR leaves the descriptor closed on Linux, so it is not retried.
bool close_checked(int& fd)
{
    const bool closed = ::close(fd) == 0 || system_failure();
    fd = -1;
    return closed;
}

// A regular file, writable when asked, that nobody else writes (nor, when writable,
// reads): false with the cause recorded otherwise.
bool usable(int fd, bool writable)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return system_failure();
    if (!S_ISREG(info.st_mode))
        return refusal(S_ISDIR(info.st_mode) ? "Is a directory" : "Not a regular file");
    if (writable && marked_read_only(info))
        return refusal("Read-only file");
    return (writable ? lock_exclusively(fd) : lock_shared(fd)) || refusal("In use by another program");
}

std::optional<File> open_checked(const NativePath& path, int flags, bool writable)
{
    auto handle = std::make_unique<File::Handle>();
    handle->fd = path.links_end() == std::string::npos ? open_retrying(path.c_str(), flags)
                                                       : open_without_links_below(path, flags);
    if (handle->fd < 0)
        system_failure();
    if (handle->fd < 0 || !usable(handle->fd, writable))
        return std::nullopt;
    return File(std::move(handle));
}

// Only the power-cut test's copy of the tool (tests/power_cut) renames its outputs
// unflushed, to show that the test catches the loss.
#ifdef SORVANE_RENAME_UNFLUSHED
constexpr bool flush_before_rename = false;
#else
constexpr bool flush_before_rename = true;
#endif

void on_interrupt(int signal_number)
{
    // unlink, rmdir and _exit are async-signal-safe.
    interrupt_cleanup().sweep([](const char* temporary) { ::unlink(temporary); },
                              [](const char* folder) { ::rmdir(folder); });
    ::_exit(128 + signal_number);
}

} // namespace

NativePath NativePath::from_utf16(std::u16string_view path)
{
    if (!well_formed(path))
        return {};
    return NativePath(utf16_to_utf8(path));
}

NativePath NativePath::from_argument(std::string_view argument) { return NativePath(std::string(argument)); }

File::File(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

std::optional<File> File::open_for_reading(const NativePath& path) { return open_checked(path, O_RDONLY, false); }

std::optional<File> File::open_for_overwrite(const NativePath& path)
{
    return open_checked(path, O_RDWR | O_NOFOLLOW, true);
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size)
{
    auto target = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(handle_->fd, target + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            system_failure();
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

bool File::write(const void* buffer, std::size_t size) { return write_all(handle_->fd, buffer, size); }

bool File::flush_to_device() { return ::fsync(handle_->fd) == 0 || system_failure(); }

bool File::rewind() { return ::lseek(handle_->fd, 0, SEEK_SET) == 0 || system_failure(); }

namespace {

// One field of the open file's status, or nothing with the cause recorded.
template<class Field>
std::optional<std::uint64_t> status_field(int fd, Field field)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        system_failure();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.*field);
}

} // namespace

std::optional<std::uint64_t> File::size() { return status_field(handle_->fd, &stat::st_size); }

std::optional<std::uint64_t> File::link_count() { return status_field(handle_->fd, &stat::st_nlink); }

bool File::close()
{
    const bool closed = !handle_ || handle_->fd < 0 || close_checked(handle_->fd);
    handle_.reset();
    return closed;
}

struct PendingOutput::State {
    std::string path;
    std::string temporary; // its path, for an interruption to remove
    std::optional<HeldFolder> folder; // where the output and its temporary file go
    std::string temporary_name; // in the folder
    int temporary_fd = -1;
    int existing_fd = -1; // the file being replaced, locked until it is
    MadeFolders made_folders;
    int interrupt_slot = -1; // where an interruption finds the temporary file
    std::optional<struct stat> replaced_input; // whose owner and permissions the result keeps
    bool committed = false;
    // The unflushed copy of the tool leaves the device alone until the rename, as a
    // program that never flushes would.
    std::optional<WritebackBehind> writeback;

    ~State()
    {
        writeback.reset(); // before the file it flushes closes
        if (temporary_fd >= 0)
            ::close(temporary_fd);
        if (!committed && !temporary.empty()) {
            interrupt_cleanup().disarm(interrupt_slot);
            ::unlinkat(folder->fd(), temporary_name.c_str(), 0);
        }
        if (existing_fd >= 0)
            ::close(existing_fd);
    }

    bool prepare(const NativePath& output_path, const File* input, InputAtPath input_at_path)
    {
        if (output_path.empty())
            return refusal("No file name");
        path = output_path.text();
        // Past the path's links end (a walk's output folder) every step is taken
        // relative to the folder before it, so the output cannot be led out of it.
        folder = open_folder_holding(output_path, [this](const std::string& made) { made_folders.add(made); });
        if (!folder)
            return system_failure();
        return may_replace_existing(input, input_at_path) && create_temporary();
    }

    // The existing file at `path`, if any, must be one that may be replaced: a regular
    // file, not the input, writable, and not held by another open. Its lock is kept, so
    // that nobody starts using it until it has been replaced. A symbolic link is not
    // followed: replacing it would leave its target behind, and writing through it
    // would not be one atomic step.
    bool may_replace_existing(const File* input, InputAtPath input_at_path)
    {
        existing_fd = open_retrying(folder->entry().c_str(), O_RDWR | O_NOFOLLOW, folder->fd());
        if (existing_fd < 0)
            return errno == ENOENT || system_failure();
        struct stat existing {};
        struct stat in {};
        if (::fstat(existing_fd, &existing) != 0 || (input && ::fstat(input->handle().fd, &in) != 0))
            return system_failure();
        if (input && existing.st_dev == in.st_dev && existing.st_ino == in.st_ino) {
            if (input_at_path == InputAtPath::refuse)
                return refusal("Is the input file");
            if (marked_read_only(existing))
                return refusal("Read-only file");
            if (existing.st_nlink > 1 && input_at_path != InputAtPath::replace_linked)
                return refusal("Has other hard links, which would keep the old file");
            replaced_input = existing;
            // The input's own open already holds the lock.
            ::close(existing_fd);
            existing_fd = -1;
            return true;
        }
        return usable(existing_fd, true);
    }

    // What this process may not set stays as made: its own user, and the permissions it
    // gave. The owner goes first, since changing it clears set-user-ID bits.
    void keep_owner_and_permissions(const struct stat& original) const
    {
        if (::fchown(temporary_fd, original.st_uid, original.st_gid) != 0)
            (void)::fchown(temporary_fd, static_cast<uid_t>(-1), original.st_gid);
        ::fchmod(temporary_fd, original.st_mode & 07777);
    }

    bool create_temporary()
    {
        const auto slot = platform::create_temporary(
            posix_folder_part(path), static_cast<std::uint32_t>(::getpid()), temporary,
            [this](const std::string& name) {
                temporary_name = name;
                temporary_fd = open_retrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, folder->fd(), 0600);
                if (temporary_fd >= 0)
                    return Creation::made;
                return errno == EEXIST ? Creation::name_taken : Creation::failed;
            });
        if (!slot)
            return system_failure();
        interrupt_slot = *slot;
        if (flush_before_rename)
            writeback.emplace(temporary_fd);
        return lock_exclusively(temporary_fd) || refusal("In use by another program");
    }
};

PendingOutput::PendingOutput(std::unique_ptr<State> state) : state_(std::move(state)) {}
PendingOutput::PendingOutput(PendingOutput&&) noexcept = default;
PendingOutput& PendingOutput::operator=(PendingOutput&&) noexcept = default;
PendingOutput::~PendingOutput() = default;

std::optional<PendingOutput> PendingOutput::begin_beside(const NativePath& path, const File* input,
                                                         InputAtPath input_at_path)
{
    auto state = std::make_unique<State>();
    if (!state->prepare(path, input, input_at_path))
        return std::nullopt;
    return PendingOutput(std::move(state));
}

bool PendingOutput::write(const void* buffer, std::size_t size)
{
    State& s = *state_;
    if (!write_all(s.temporary_fd, buffer, size))
        return false;
    if (s.writeback)
        s.writeback->wrote(size);
    return true;
}

bool PendingOutput::commit()
{
    State& s = *state_;
    if (s.replaced_input)
        s.keep_owner_and_permissions(*s.replaced_input);
    if (const int writeback_failure = s.writeback ? s.writeback->finish() : 0)
        return system_failure(writeback_failure);
    if ((flush_before_rename && ::fsync(s.temporary_fd) != 0 && !system_failure()) || !close_checked(s.temporary_fd))
        return false;
    const int folder_fd = s.folder->fd();
    if (::renameat(folder_fd, s.temporary_name.c_str(), folder_fd, s.folder->entry().c_str()) != 0)
        return system_failure();
    s.committed = true;
    s.made_folders.keep();
    interrupt_cleanup().disarm(s.interrupt_slot);
    // The rename itself reaches the device with the folder; a failure here cannot undo it.
    ::fsync(folder_fd);
    return true;
}

bool delete_file(const NativePath& path)
{
    struct stat info {};
    // Mirrors Windows, which refuses to delete a read-only file or a folder.
    if (::lstat(path.c_str(), &info) != 0)
        return system_failure();
    if (S_ISDIR(info.st_mode))
        return refusal("Is a directory");
    if (S_ISREG(info.st_mode) && marked_read_only(info))
        return refusal("Read-only file");
    return ::unlink(path.c_str()) == 0 || system_failure();
}

void make_folders_for(const NativePath& path)
{
    open_folder_holding(path, [](const std::string& made) { interrupt_cleanup().arm_folder(made); });
}

void remove_empty_folder(const NativeString& path) { ::rmdir(path.c_str()); }

void record_system_failure_cause() { system_failure(); }

void sleep_milliseconds(unsigned milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

unsigned usable_processors()
{
#ifdef __linux__
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void remove_pending_output_on_interrupt()
{
    interrupt_cleanup().want();
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigfillset(&action.sa_mask); // one handler at a time
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal_number, &action, nullptr);
    // Past the file-size limit a write then fails (-2, temporary file removed) instead
    // of the signal ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string to_8bit(std::u16string_view text) { return utf16_to_windows_1252(text); }

std::u16string from_8bit(std::string_view bytes) { return windows_1252_to_utf16(bytes); }

std::u16string byte_text(std::string_view bytes) { return from_8bit(bytes); }

std::string bytes_of_byte_text(std::u16string_view text) { return to_8bit(text); }

} // namespace sorvane::platform
