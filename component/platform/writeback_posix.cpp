#include "writeback_posix.h"

#include <cerrno>
#include <fcntl.h>

namespace sorvane::platform {

void WritebackBehind::wrote(std::size_t size)
{
#ifdef __linux__
    written_ += size;
    while (!hand_over_stops_ && written_ - handed_over_ >= stretch) {
        const auto start = static_cast<off64_t>(handed_over_);
        int result = ::sync_file_range(fd_, start, stretch, SYNC_FILE_RANGE_WRITE);
        if (result == 0 && handed_over_ >= stretch)
            result =
                ::sync_file_range(fd_, start - static_cast<off64_t>(stretch), stretch,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        if (result != 0) {
            const int error = errno;
            hand_over_stops_ = true;
            if (error != ENOSYS && error != EINVAL && error != EOPNOTSUPP) // more than "cannot"
                failure_ = error;
        }
        handed_over_ += stretch;
    }
#else
    (void)size;
    (void)fd_;
#endif
}

} // namespace sorvane::platform
