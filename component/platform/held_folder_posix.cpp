/*
 * Finds the folder that holds a path's last part and returns it open, together with that part's
 * name, as a HeldFolder. The part of the path up to the links end, or else the whole folder part,
 * is opened in one call. Each folder after that is opened relative to the one before it by
 * open_folder_below, which does not follow links. Given a FolderMade callback, it makes missing
 * folders along the way and reports each one it made.
 */
#include "held_folder_posix.h"

#include "folder_prefixes.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

// The next folder below `folder_fd`, never through a link: a link there fails as "not a
// directory", and is reported as the link it is.
int open_folder_below(int folder_fd, const std::string& name)
{
    const int below = open_retrying(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, folder_fd);
    struct stat info {};
    if (below < 0 && errno == ENOTDIR && ::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
        errno = ELOOP;
    return below;
}

} // namespace

int open_retrying(const char* path, int flags, int folder_fd, mode_t mode)
{
    int fd;
    do
        fd = ::openat(folder_fd, path, flags | O_CLOEXEC | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    // The open was non-blocking only so that a FIFO cannot hang it; reads and writes on the result
    // block as usual.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        const int error = errno; // the failure the caller may be about to report
        if (fd_ >= 0)
            ::close(fd_);
        errno = error;
        fd_ = std::exchange(other.fd_, -1);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

HeldFolder::~HeldFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<HeldFolder> open_folder_holding(const NativePath& path, const FolderMade& made)
{
    const std::string& text = path.text();
    // For "out/a/b.txt" with no links end, end is 6 and top is "out/a/"; with a links end of 3,
    // top is "out" and the loop walks "a".
    const std::size_t end = path.links_end() == std::string::npos ? posix_folder_part(text).size()
                                                                  : std::min(path.links_end(), text.size());
    const std::string top = text.substr(0, end);
    if (made)
        for (const auto& folder : posix_folder_prefixes(top + '/'))
            if (::mkdir(folder.c_str(), 0777) == 0)
                made(folder);
    HeldFolder folder(open_retrying(top.empty() ? "." : top.c_str(), O_RDONLY | O_DIRECTORY), {});
    std::size_t start = end;
    while (folder.fd() >= 0) {
        start = text.find_first_not_of('/', start);
        const std::size_t stop = std::min(text.find('/', start), text.size());
        // Stops before the last part, or at a trailing slash, where start becomes npos and the
        // entry is then ".".
        if (start == std::string::npos || stop == text.size())
            break;
        const std::string name = text.substr(start, stop - start);
        // A failed mkdirat, as for a folder already there, is left to the open that follows to
        // report.
        if (made && ::mkdirat(folder.fd(), name.c_str(), 0777) == 0)
            made(text.substr(0, stop));
        // Assigning closes the previous folder but restores errno, so a failed open here still
        // tells the caller why.
        folder = HeldFolder(open_folder_below(folder.fd(), name), {});
        start = stop;
    }
    if (folder.fd() < 0)
        return std::nullopt;
    const std::string entry = start == std::string::npos ? std::string() : text.substr(start);
    return std::move(folder).with_entry(entry.empty() ? "." : entry);
}

} // namespace sorvane::platform
