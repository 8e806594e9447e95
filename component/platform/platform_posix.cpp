// POSIX rendering of the component's file access. "No sharing" is an exclusive
// flock taken at open: flock locks belong to the open file description, so two opens
// conflict even within one process, as two Windows opens with share mode 0 would.
#include "platform.h"

#include "folder_prefixes.h"
#include "text/utf.h"
#include "text/windows_1252.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// A lone surrogate has no UTF-8 form; converting it would put U+FFFD in its place and
// name a different file. Such a path becomes the empty name, which opens nothing.
// "\" separates folders as on Windows, so that the folders prepared for an output and
// the file then created agree on where it lives.
std::string native_path(std::u16string_view path)
{
    if (!well_formed(path))
        return {};
    std::string name = utf16_to_utf8(path);
    std::ranges::replace(name, '\\', '/');
    return name;
}

// Tests and services often run as root, where permission bits do not stop writes; a
// file with no write bit at all counts as read-only, as the read-only attribute would.
bool marked_read_only(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Opens without waiting: a FIFO with no writer would otherwise block the open forever.
// What is opened is then checked to be a regular file, which reads and writes normally.
int open_retrying(const std::string& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool lock_exclusively(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool is_regular(int fd, struct stat& info) { return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

} // namespace

File::File(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

std::optional<File> File::open_for_reading(std::u16string_view path)
{
    auto handle = std::make_unique<Handle>();
    handle->fd = open_retrying(native_path(path), O_RDONLY);
    struct stat info {};
    if (handle->fd < 0 || !is_regular(handle->fd, info) || !lock_exclusively(handle->fd))
        return std::nullopt;
    return File(std::move(handle));
}

std::optional<File> File::open_for_overwrite(std::u16string_view path)
{
    auto handle = std::make_unique<Handle>();
    handle->fd = open_retrying(native_path(path), O_RDWR);
    struct stat info {};
    if (handle->fd < 0 || !is_regular(handle->fd, info) || marked_read_only(info) || !lock_exclusively(handle->fd))
        return std::nullopt;
    return File(std::move(handle));
}

std::optional<File> File::create(std::u16string_view path)
{
    const std::string name = native_path(path);
    auto handle = std::make_unique<Handle>();
    handle->fd = open_retrying(name, O_RDWR | O_CREAT | O_EXCL, 0666);
    const bool created = handle->fd >= 0;
    if (!created && errno == EEXIST)
        handle->fd = open_retrying(name, O_RDWR);
    struct stat info {};
    // Lock before truncating: a file another open holds must keep its contents.
    if (handle->fd < 0 || !is_regular(handle->fd, info) || (!created && marked_read_only(info)) ||
        !lock_exclusively(handle->fd) || ::ftruncate(handle->fd, 0) != 0) {
        if (created)
            ::unlink(name.c_str());
        return std::nullopt;
    }
    return File(std::move(handle));
}

std::optional<std::size_t> File::read(void* buffer, std::size_t size)
{
    auto target = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(handle_->fd, target + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

bool File::write(const void* buffer, std::size_t size)
{
    auto source = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t put = ::write(handle_->fd, source, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        source += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool File::flush_to_device() { return ::fsync(handle_->fd) == 0; }

bool File::rewind() { return ::lseek(handle_->fd, 0, SEEK_SET) == 0; }

std::optional<std::uint64_t> File::size()
{
    struct stat info {};
    if (::fstat(handle_->fd, &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

void File::close() { handle_.reset(); }

bool delete_file(std::u16string_view path)
{
    const std::string name = native_path(path);
    struct stat info {};
    // Mirrors Windows, which refuses to delete a read-only file or a folder.
    if (::lstat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && marked_read_only(info)))
        return false;
    return ::unlink(name.c_str()) == 0;
}

void create_parent_folders(std::u16string_view path)
{
    for (const auto& folder : folder_prefixes(path))
        ::mkdir(native_path(folder).c_str(), 0777);
}

void sleep_milliseconds(unsigned milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

std::string to_8bit(std::u16string_view text) { return utf16_to_windows_1252(text); }

std::u16string from_8bit(std::string_view bytes) { return windows_1252_to_utf16(bytes); }

std::u16string byte_text(std::string_view bytes) { return from_8bit(bytes); }

std::string bytes_of_byte_text(std::u16string_view text) { return to_8bit(text); }

} // namespace sorvane::platform
