#pragma once
// A progress bar on standard error for file operations that take more than a moment.
#include <chrono>
#include <cstdint>
#include <ostream>

namespace sorvane::cli {

class ProgressBar {
public:
    explicit ProgressBar(std::ostream& out);
    ~ProgressBar(); // clears the bar, so that the result text starts a clean line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::uint64_t done, std::uint64_t total);

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& out_;
    Clock::time_point started_;
    Clock::time_point drawn_at_{};
    bool shown_ = false;
};

} // namespace sorvane::cli
