#pragma once
// Memory shared out among threads that would otherwise take it all at once: scrypt's
// working memory when several files are opened side by side.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sorvane::format2 {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t capacity) : capacity_(capacity) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::uint64_t capacity() const { return capacity_; }

private:
    friend class MemoryLease;
    std::uint64_t acquire(std::uint64_t bytes);
    void release(std::uint64_t bytes);

    const std::uint64_t capacity_;
    std::uint64_t in_use_ = 0;
    std::mutex lock_;
    std::condition_variable freed_;
};

// Holds `bytes` of a budget for its lifetime, waiting first until they fit beside what
// others hold. A request larger than the whole budget waits until it has it all.
class MemoryLease {
public:
    MemoryLease(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(budget.acquire(bytes)) {}
    MemoryLease(const MemoryLease&) = delete;
    MemoryLease& operator=(const MemoryLease&) = delete;
    ~MemoryLease() { budget_.release(bytes_); }

private:
    MemoryBudget& budget_;
    std::uint64_t bytes_;
};

// The process's budget for scrypt's large vector: 256 MiB, the most one file may ask.
MemoryBudget& kdf_memory_budget();

} // namespace sorvane::format2
