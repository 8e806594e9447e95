/*
 * Draws a one-line progress bar on a stream, rewriting the same line after "\r". update draws
 * nothing until 300 ms after construction, then redraws at most every 100 ms. drawn_width_ holds
 * the widest line drawn so far, so padding and clear can blank all of it. set_files adds a file
 * count to the next line drawn, and the destructor clears the bar.
 */
#include "progress_bar.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sorvane::cli {
namespace {

// Quick operations finish before the bar would appear, so they print nothing extra.
constexpr auto delay_before_showing = std::chrono::milliseconds(300);
constexpr auto redraw_interval = std::chrono::milliseconds(100);
// Narrow enough that the whole line fits 80 columns, so that "\r" can take it back.
constexpr std::size_t bar_width = 12;

// "115.2 MiB", in the largest unit that keeps the number at 1 or more.
std::string size_text(double bytes)
{
    constexpr std::array units{"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    // Division stops at TiB. For example, 120795955 bytes becomes 117964.8 KiB, then 115.2 MiB.
    while (bytes >= 1024 && unit + 1 < units.size()) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    // Plain bytes are whole numbers, so they are shown with no decimal.
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

// "1:05" or "2:03:40".
std::string duration_text(double seconds)
{
    // The clamp to 99:59:59 keeps the cast in range for any huge estimate, and + 0.5 rounds. For
    // example, 123.4 s becomes 123, shown as "2:03".
    const auto whole = static_cast<unsigned long long>(std::min(seconds, 359999.0) + 0.5);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
    return text;
}

} // namespace

ProgressBar::ProgressBar(std::ostream& out) : out_(out), started_(Clock::now()) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::clear()
{
    // Overwrites the drawn width with spaces and returns to column 0, so the next output starts on
    // a blank line.
    if (drawn_width_ > 0)
        out_ << '\r' << std::string(drawn_width_, ' ') << '\r' << std::flush;
    drawn_width_ = 0;
}

void ProgressBar::set_files(std::size_t done, std::size_t total)
{
    files_done_ = done;
    files_total_ = total;
}

void ProgressBar::update(std::uint64_t done, std::uint64_t total)
{
    const auto now = Clock::now();
    // A zero total returns here, before line divides by it. The interval check applies only once
    // something is on screen, so the first draw is never held back.
    if (total == 0 || now - started_ < delay_before_showing || (drawn_width_ > 0 && now - drawn_at_ < redraw_interval))
        return;
    drawn_at_ = now;
    // Clamping done keeps percent at 100 or below, so filled never exceeds bar_width.
    const std::string text = line(std::min(done, total), total, now);
    // Spaces cover what a longer line before left behind.
    out_ << '\r' << text << std::string(drawn_width_ > text.size() ? drawn_width_ - text.size() : 0, ' ') << std::flush;
    // The width never shrinks, so clear always blanks the longest line drawn.
    drawn_width_ = std::max(drawn_width_, text.size());
}

// "[#####       ]  45%  115.2 MiB/256.0 MiB  85.3 MiB/s  0:02 left", after "3/10 files  ".
std::string ProgressBar::line(std::uint64_t done, std::uint64_t total, Clock::time_point now) const
{
    // For example, 45 of 100 gives 45%, and filled is 45 * 12 / 100 = 5 '#' marks followed by 7
    // spaces.
    const auto percent = static_cast<int>(done * 100 / total);
    const std::size_t filled = static_cast<std::size_t>(percent) * bar_width / 100;
    // update calls this only after at least 300 ms, so the elapsed time is never zero.
    const double rate = static_cast<double>(done) / std::chrono::duration<double>(now - started_).count();
    std::string text;
    if (files_total_ > 0)
        text.append(std::to_string(files_done_)).append("/").append(std::to_string(files_total_)).append(" files  ");
    text.append("[").append(filled, '#').append(bar_width - filled, ' ').append("] ");
    char share[8];
    std::snprintf(share, sizeof share, "%3d%%", percent);
    text.append(share).append("  ").append(size_text(static_cast<double>(done)));
    text.append("/").append(size_text(static_cast<double>(total)));
    text.append("  ").append(size_text(rate)).append("/s  ");
    // With nothing done the rate is 0, so the time left cannot be computed and "-:--" stands in.
    text.append(done > 0 ? duration_text(static_cast<double>(total - done) / rate) : "-:--").append(" left");
    return text;
}

} // namespace sorvane::cli
