#pragma once
// A progress bar on standard error for file operations that take more than a moment:
// the share done, bytes done of the total, the rate and the time left, and with several
// files how many are done.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace sorvane::cli {

class ProgressBar {
public:
    explicit ProgressBar(std::ostream& out);
    ~ProgressBar(); // clears the bar, so that the result text starts a clean line
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::uint64_t done, std::uint64_t total);
    // With several files: how many of them are done, shown from the next update on.
    void set_files(std::size_t done, std::size_t total);
    // Takes the bar off its line, so that a message can use it; the next update draws it again.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    std::string line(std::uint64_t done, std::uint64_t total, Clock::time_point now) const;

    std::ostream& out_;
    Clock::time_point started_;
    Clock::time_point drawn_at_{};
    std::size_t drawn_width_ = 0;
    std::size_t files_done_ = 0;
    std::size_t files_total_ = 0;
};

} // namespace sorvane::cli
