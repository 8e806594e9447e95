#pragma once
// POSIX: a file being written goes to the device behind its writer, so that the flush
// before its rename finds little left to do and the wait for the device overlaps the
// work instead of following it. Two helpers, on Linux (elsewhere nothing happens):
// - each completed stretch is handed to the device at once (sync_file_range), and the
//   writer waits for the stretch before it, which keeps dirty pages bounded;
// - a thread of its own flushes the file (fdatasync) every few stretches, so that
//   a device with a volatile cache (or a virtual disk over a host's page cache)
//   empties it while the work goes on.
// Neither makes anything durable by itself: the caller's own flush still decides. But
// either may be the one that meets a failed write, which the system reports only once,
// so finish() passes it on.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace sorvane::platform {

class WritebackBehind {
public:
    // 8 MiB stretches start writing as soon as each is complete. Measured on legacy
    // encryption, bound by its cipher chain, at 64 MiB, 512 MiB and 2 GiB, a flush
    // behind every 16 MiB kept it within 1.15x of copying and flushing the file; every
    // 32 MiB left it at 1.13x to 1.27x, and none at 1.3x to 1.5x.
    static constexpr std::uint64_t stretch = 8 << 20;
    static constexpr std::uint64_t flush_every = 16 << 20;

    explicit WritebackBehind(int fd) : fd_(fd) {}
    WritebackBehind(const WritebackBehind&) = delete;
    WritebackBehind& operator=(const WritebackBehind&) = delete;
    // Waits for a flush under way: the file must stay open until then.
    ~WritebackBehind() { stop(); }

    // The writer has appended `size` bytes more.
    void wrote(std::size_t size);
    // Stops, waiting for a flush under way: the error number of the first failure met
    // (then the file's data may not have reached the device), 0 when none.
    int finish();

private:
    void hand_over_stretches();
    void wake_flusher();
    void flush_behind();
    void stop();

    const int fd_;
    std::uint64_t written_ = 0;
    std::uint64_t handed_over_ = 0; // bytes handed to the device so far
    bool hand_over_stops_ = false; // the system cannot (the file system, or no such call)

    std::mutex lock_;
    std::condition_variable changed_;
    std::uint64_t flush_wanted_ = 0; // bytes the flusher is to flush next, under lock_
    bool stopping_ = false;
    int failure_ = 0; // the first error met, under lock_
    std::thread flusher_;
};

} // namespace sorvane::platform
