#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace sorvane::io {

// A std::function may be empty; other callables never are.
template<class>
inline constexpr bool is_std_function = false;
template<class Signature>
inline constexpr bool is_std_function<std::function<Signature>> = true;

// Reports how far a file operation has come: bytes done out of total. A report that
// answers false asks the operation to stop (its caller cancelled it); one that answers
// nothing never stops it. Empty when nobody listens.
class Progress {
public:
    Progress() = default;

    template<class Report>
    requires(!std::same_as<std::remove_cvref_t<Report>, Progress> &&
             std::invocable<Report&, std::uint64_t, std::uint64_t>)
        Progress(Report report) // NOLINT(google-explicit-constructor): a plain callback is a Progress
    {
        if constexpr (is_std_function<Report>) {
            if (!report)
                return; // an empty function: nobody listens
        }
        if constexpr (std::same_as<std::invoke_result_t<Report&, std::uint64_t, std::uint64_t>, bool>)
            report_ = std::move(report);
        else
            report_ = [report = std::move(report)](std::uint64_t done, std::uint64_t total) mutable {
                report(done, total);
                return true;
            };
    }

    explicit operator bool() const { return static_cast<bool>(report_); }

    // True to go on, false when the caller asks to stop.
    bool operator()(std::uint64_t done, std::uint64_t total) const { return report_(done, total); }

private:
    std::function<bool(std::uint64_t, std::uint64_t)> report_;
};

// Bytes done so far out of a total, reported as they grow.
class ProgressTally {
public:
    ProgressTally(Progress progress, std::uint64_t total) : progress_(std::move(progress)), total_(total) {}

    // Counts `count` bytes more and reports them: false when the report asks to stop.
    bool add(std::uint64_t count)
    {
        if (!progress_ || count == 0)
            return true;
        done_ += count;
        return progress_(done_, total_);
    }

private:
    Progress progress_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
};

} // namespace sorvane::io
