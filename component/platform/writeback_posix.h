#pragma once
// POSIX: a file being written goes to the device behind its writer, so that the flush
// before its rename finds less left to do. On Linux (elsewhere nothing happens) each
// completed stretch is handed to the device at once (sync_file_range), and the writer
// waits for the stretch before it, which keeps dirty pages bounded. This makes nothing
// durable by itself: the caller's own flush still decides. But it may be the call that
// meets a failed write, which the system reports only once, so finish() passes it on.
#include <cstddef>
#include <cstdint>

namespace sorvane::platform {

class WritebackBehind {
public:
    // A thread flushing the file every 32 MiB besides was measured too: it emptied the
    // final flush but made 2 GiB outputs 10 to 40% slower, so it is not done.
    static constexpr std::uint64_t stretch = 8 << 20;

    explicit WritebackBehind(int fd) : fd_(fd) {}

    // The writer has appended `size` bytes more.
    void wrote(std::size_t size);
    // The error number of the first failure met (then the file's data may not have
    // reached the device), 0 when none.
    int finish() const { return failure_; }

private:
    const int fd_;
    std::uint64_t written_ = 0;
    std::uint64_t handed_over_ = 0; // bytes handed to the device so far
    bool hand_over_stops_ = false; // a failure, or the system cannot (the file system, or no such call)
    int failure_ = 0;
};

} // namespace sorvane::platform
