/*
 * Helpers that make POSIX file access fail part-way: a forked child runs a body under a file-size
 * limit, an open descriptor is swapped for a directory so later reads fail, and a tmpfs is mounted
 * for as long as its object lives.
 */
#include "posix_faults.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sorvane::test {

int run_with_file_size_limit(std::uint64_t limit, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork");
    // Only the child sets the limit and ignores SIGXFSZ, so the test process keeps writing freely;
    // it exits with 100 if the limit cannot be set.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a failing write, not a killed process
        const rlimit size_limit{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
            ::_exit(100);
        ::_exit(static_cast<unsigned char>(body()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        throw std::runtime_error("child did not exit");
    // The exit byte is read back as signed, so a body returning -1 leaves through _exit(255) and
    // comes back as -1.
    return static_cast<signed char>(WEXITSTATUS(status));
}

bool break_reads_of(const std::filesystem::path& file)
{
    const auto target = std::filesystem::canonical(file);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Descriptors whose link cannot be read or points elsewhere are skipped.
        if (std::filesystem::read_symlink(entry.path(), error) != target || error)
            continue;
        const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
        const int fd = std::stoi(entry.path().filename().string());
        // dup2 closes fd and makes that same number refer to the root folder; only the first
        // matching descriptor is replaced.
        const bool replaced = ::dup2(folder, fd) == fd;
        ::close(folder);
        return replaced;
    }
    return false;
}

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::uint64_t size) : folder_(folder)
{
    const std::string options = "size=" + std::to_string(size) + ",mode=0700";
    // mounted_ stays false when mount fails, for example without root.
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH lets the unmount succeed while files on it are still open.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

} // namespace sorvane::test
