#pragma once
// POSIX: the folder that holds a path's last part, reached without following a link
// below a walked tree (see NativePath::with_no_links_after), so that the entry is then
// opened, made or renamed relative to it.
#include "native_path.h"

#include <fcntl.h>
#include <sys/types.h>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace sorvane::platform {

// openat(2) without waiting (a FIFO with no writer would otherwise block the open
// forever), retried when interrupted, close-on-exec. `mode` is for a file it creates.
int open_retrying(const char* path, int flags, int folder_fd = AT_FDCWD, mode_t mode = 0);

// An open folder and the name of one entry in it.
class HeldFolder {
public:
    HeldFolder(int fd, std::string entry) : fd_(fd), entry_(std::move(entry)) {}
    HeldFolder(HeldFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)), entry_(std::move(other.entry_)) {}
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    ~HeldFolder();

    // The same folder, now holding `entry`.
    HeldFolder with_entry(std::string entry) && { return {std::exchange(fd_, -1), std::move(entry)}; }

    int fd() const { return fd_; }
    // "." when the path names the folder itself.
    const std::string& entry() const { return entry_; }

private:
    int fd_;
    std::string entry_;
};

// Told each folder made, as the path up to it.
using FolderMade = std::function<void(const std::string& folder)>;

// The folder holding `path`'s last part. The path up to path.links_end() resolves as
// usual; past it each folder is opened relative to the one before with O_NOFOLLOW, so
// that one swapped for a link fails with ELOOP. With `made`, missing folders are made on
// the way (mode 0777 less the umask). Nothing on failure, errno telling why.
std::optional<HeldFolder> open_folder_holding(const NativePath& path, const FolderMade& made = {});

} // namespace sorvane::platform
