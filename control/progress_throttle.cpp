/*
 * Passes a report when it is the first, the final one, or a full interval after the last report
 * passed.
 */
#include "progress_throttle.h"

namespace sorvanex {

bool ProgressThrottle::due(std::uint64_t done, std::uint64_t total, Clock::time_point now)
{
    if (done != total && last_ && now - *last_ < interval_)
        return false;
    last_ = now;
    return true;
}

} // namespace sorvanex
