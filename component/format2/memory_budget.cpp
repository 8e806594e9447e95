/*
 * Blocking accounting behind MemoryLease: acquire waits until a request fits beside what is in
 * use, and release returns bytes and wakes every waiter.
 */
#include "memory_budget.h"

#include "header.h"

#include <algorithm>

namespace sorvane::format2 {

std::uint64_t MemoryBudget::acquire(std::uint64_t bytes)
{
    // Capped so an oversized request can ever fit, once the budget is wholly free; the lease
    // releases this capped amount.
    bytes = std::min(bytes, capacity_);
    std::unique_lock hold(lock_);
    freed_.wait(hold, [&] { return in_use_ + bytes <= capacity_; });
    in_use_ += bytes;
    return bytes;
}

void MemoryBudget::release(std::uint64_t bytes)
{
    {
        const std::lock_guard hold(lock_);
        in_use_ -= bytes;
    }
    freed_.notify_all();
}

MemoryBudget& kdf_memory_budget()
{
    static MemoryBudget budget(max_kdf_memory);
    return budget;
}

} // namespace sorvane::format2
