/*
 * Holds a file open for the life of a HeldOpenElsewhere. On Windows the constructor opens it with
 * a share mode chosen from As, and the destructor closes the handle. On POSIX a forked child opens
 * and flocks the file, reports '1' or '0' through one pipe, then blocks on a second pipe until the
 * destructor closes the parent's end and reaps the child. Either constructor throws when the file
 * cannot be held.
 */
#include "held_open.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sorvane::test {

#ifdef _WIN32

HeldOpenElsewhere::HeldOpenElsewhere(const std::filesystem::path& file, As as)
    : handle_(::CreateFileW(file.c_str(), GENERIC_READ, as == As::reader ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (handle_ == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + file.string());
}

HeldOpenElsewhere::~HeldOpenElsewhere() { ::CloseHandle(handle_); }

#else

HeldOpenElsewhere::HeldOpenElsewhere(const std::filesystem::path& file, As as)
{
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(release[1]); // or the read below never sees the end
        const int fd = ::open(file.c_str(), O_RDONLY);
        const char held = fd >= 0 && ::flock(fd, as == As::reader ? LOCK_SH : LOCK_EX) == 0 ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1); // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = '0';
    (void)!::read(ready[0], &held, 1);
    ::close(ready[0]);
    if (held != '1') {
        // A constructor that throws never gets its destructor run, so it is called by hand here to
        // release and reap the child before throwing.
        this->~HeldOpenElsewhere();
        throw std::runtime_error("cannot hold " + file.string());
    }
}

HeldOpenElsewhere::~HeldOpenElsewhere()
{
    if (release_ >= 0)
        ::close(release_);
    release_ = -1;
    if (child_ > 0)
        ::waitpid(child_, nullptr, 0);
    child_ = -1;
}

#endif

} // namespace sorvane::test
