#include "abandoned_temporaries.h"

#include "temporary_names.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::platform {
namespace {

bool process_is_gone(std::uint32_t pid)
{
    return pid <= static_cast<std::uint32_t>(INT32_MAX) && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A regular file of ours that no open holds: its writer kept an exclusive lock on it,
// which also guards a writer whose process id this system does not show (another pid
// namespace sharing the folder).
bool abandoned(int folder_fd, const char* name)
{
    const int fd = ::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool unused = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unused;
}

} // namespace

void remove_abandoned_temporaries(const NativeString& folder)
{
    if (!first_look_at(folder))
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing)
        return;
    const int folder_fd = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        const auto writer = writer_of_temporary(std::string_view(entry->d_name));
        if (writer && process_is_gone(*writer) && abandoned(folder_fd, entry->d_name))
            ::unlinkat(folder_fd, entry->d_name, 0);
    }
}

} // namespace sorvane::platform
