/*
 * Checks that a MemoryBudget holds back a MemoryLease while the lease, added to what is already
 * held, would pass the ceiling, and grants it once the other lease is released. Waiter asks for
 * its lease on a thread of its own, so the test can watch it block. With a ceiling of 100, 60 + 40
 * fits exactly and 60 + 41 waits. A 500-byte request, larger than the whole budget, waits beside a
 * 1-byte lease but is granted once it stands alone.
 */
#include "memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace sorvane::test {
namespace {

using format2::MemoryBudget;
using format2::MemoryLease;

// A lease asked for on a thread of its own, and whether it was granted yet.
class Waiter {
public:
    // thread_ is declared after both atomics, so they are initialised before the thread starts and
    // touches them.
    Waiter(MemoryBudget& budget, std::uint64_t bytes)
        : thread_([this, &budget, bytes] {
              const MemoryLease lease(budget, bytes);
              granted_ = true;
              while (!done_)
                  std::this_thread::yield();
          })
    {
    }
    // Setting done_ lets the thread drop its lease and return. thread_, the last member, is
    // destroyed first, so the jthread joins while the atomics are still alive.
    ~Waiter() { done_ = true; }

    // Whether the lease was granted within a while; a wrongly granted one shows at once.
    bool granted_within(std::chrono::milliseconds wait) const
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!granted_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return granted_;
    }

private:
    std::atomic<bool> granted_{false};
    std::atomic<bool> done_{false};
    std::jthread thread_;
};

TEST(MemoryBudget, ALeaseWaitsUntilItFitsBesideTheOthers)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::uint64_t held;
        std::uint64_t asked;
        bool waits;
    };
    const Case cases[] = {
        {"fits beside", 60, 40, false},
        {"would pass the ceiling", 60, 41, true},
        {"more than the whole budget, beside another", 1, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBudget budget(100);
        std::optional<MemoryLease> held(std::in_place, budget, c.held);
        Waiter waiter(budget, c.asked);
        // Where a wait is expected, 100ms is enough to see a wrong grant. Where none is expected,
        // 10s leaves room for the thread to start.
        EXPECT_EQ(waiter.granted_within(c.waits ? 100ms : 10s), !c.waits);
        held.reset();
        EXPECT_TRUE(waiter.granted_within(10s)) << "granted once the memory is free";
    }
}

} // namespace
} // namespace sorvane::test
