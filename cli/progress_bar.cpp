#include "progress_bar.h"

#include <algorithm>
#include <string>

namespace sorvane::cli {
namespace {

// Quick operations finish before the bar would appear, so they print nothing extra.
constexpr auto delay_before_showing = std::chrono::milliseconds(300);
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int bar_width = 40;

} // namespace

ProgressBar::ProgressBar(std::ostream& out) : out_(out), started_(Clock::now()) {}

ProgressBar::~ProgressBar()
{
    if (shown_)
        out_ << '\r' << std::string(bar_width + 8, ' ') << '\r' << std::flush;
}

void ProgressBar::update(std::uint64_t done, std::uint64_t total)
{
    const auto now = Clock::now();
    if (total == 0 || now - started_ < delay_before_showing || now - drawn_at_ < redraw_interval)
        return;
    drawn_at_ = now;
    shown_ = true;
    const auto percent = static_cast<int>(std::min(done, total) * 100 / total);
    const int filled = percent * bar_width / 100;
    out_ << "\r[" << std::string(filled, '#') << std::string(bar_width - filled, ' ') << "] " << percent << '%'
         << std::flush;
}

} // namespace sorvane::cli
