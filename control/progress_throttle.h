#pragma once
// Which progress reports become events: a script host repaints or logs on each one, so
// they come at most once per interval, but the one that says the work is done always.
#include <chrono>
#include <cstdint>
#include <optional>

namespace sorvanex {

class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration default_interval = std::chrono::milliseconds(100);

    explicit ProgressThrottle(Clock::duration interval = default_interval) : interval_(interval) {}

    // True when the report at `now` is to be passed on; the first always is.
    bool due(std::uint64_t done, std::uint64_t total, Clock::time_point now);

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_;
};

} // namespace sorvanex
