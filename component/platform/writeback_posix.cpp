/*
 * Moves a file's written data toward the device while the writer goes on. wrote() counts appended
 * bytes and hands each complete stretch to sync_file_range. Once flush_every bytes have built up
 * past the last request, it wakes a thread that runs fdatasync. flush_wanted_, stopping_ and
 * failure_ are shared with that thread under lock_, and finish() or the destructor stops and joins
 * it.
 */
#include "writeback_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace sorvane::platform {
namespace {

#ifdef __linux__
constexpr bool writes_back_behind = true;
#else
constexpr bool writes_back_behind = false;
#endif

} // namespace

void WritebackBehind::wrote(std::size_t size)
{
    if (!writes_back_behind)
        return;
    written_ += size;
    hand_over_stretches();
    // E.g. at 16 MiB written with flush_wanted_ at 0, the difference reaches flush_every and the
    // flusher is asked to flush through 16 MiB.
    if (written_ - flush_wanted_ >= flush_every)
        wake_flusher();
}

void WritebackBehind::hand_over_stretches()
{
#ifdef __linux__
    while (!hand_over_stops_ && written_ - handed_over_ >= stretch) {
        const auto start = static_cast<off64_t>(handed_over_);
        int result = ::sync_file_range(fd_, start, stretch, SYNC_FILE_RANGE_WRITE);
        // Starts writing the stretch just completed, then waits for the one before it. The first
        // stretch has no predecessor, so the wait is skipped.
        if (result == 0 && handed_over_ >= stretch)
            result =
                ::sync_file_range(fd_, start - static_cast<off64_t>(stretch), stretch,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        if (result != 0) {
            const int error = errno;
            hand_over_stops_ = true;
            // These errors mean the call is unsupported, so hand-over just stops. Any other error
            // is kept as the first failure for finish().
            if (error != ENOSYS && error != EINVAL && error != EOPNOTSUPP) { // more than "cannot"
                const std::lock_guard hold(lock_);
                if (failure_ == 0)
                    failure_ = error;
            }
        }
        // Advances even after a failure so the loop can end.
        handed_over_ += stretch;
    }
#endif
}

void WritebackBehind::wake_flusher()
{
    {
        const std::lock_guard hold(lock_);
        flush_wanted_ = written_;
    }
    if (!flusher_.joinable()) {
        try {
            flusher_ = std::thread([this] { flush_behind(); });
        } catch (const std::system_error&) { // no thread: the final flush does it all
            return;
        }
    }
    changed_.notify_one();
}

void WritebackBehind::flush_behind()
{
    std::uint64_t flushed = 0;
    std::unique_lock hold(lock_);
    for (;;) {
        // flushed is the amount requested at the last fdatasync. The thread sleeps until more is
        // wanted or a stop arrives.
        changed_.wait(hold, [&] { return stopping_ || flush_wanted_ > flushed; });
        if (stopping_ || failure_ != 0)
            return;
        const std::uint64_t wanted = flush_wanted_;
        // The lock is released during fdatasync so that wake_flusher can update flush_wanted_
        // without waiting on the device.
        hold.unlock();
        const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
        hold.lock();
        if (error != 0 && failure_ == 0)
            failure_ = error;
        flushed = wanted;
    }
}

void WritebackBehind::stop()
{
    {
        const std::lock_guard hold(lock_);
        stopping_ = true;
    }
    changed_.notify_one();
    if (flusher_.joinable())
        flusher_.join();
}

int WritebackBehind::finish()
{
    stop();
    // Read after the join, when the flusher can no longer set it.
    return failure_;
}

} // namespace sorvane::platform
