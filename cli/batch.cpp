#include "batch.h"

#include "batch_list.h"
#include "console.h"
#include "crypt_one_file.h"
#include "existing_output.h"
#include "exit_status.h"
#include "platform/platform.h"
#include "progress_bar.h"
#include "result_line.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sorvane::cli {
namespace {

// Without --jobs, one worker per processor, but no more than a few: past that the
// disk, not the processor, sets the pace.
constexpr unsigned most_default_jobs = 4;

unsigned worker_count(const Invocation& invocation, std::size_t files)
{
    const unsigned wanted =
        invocation.jobs != 0 ? invocation.jobs : std::min(platform::usable_processors(), most_default_jobs);
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, wanted));
}

// Standard error, shared by the workers: whole lines only, with the bar of the whole
// run (files and bytes done) kept beneath them on a terminal.
class SharedReport {
public:
    SharedReport(const BatchList& list, unsigned workers, bool verbose)
        : in_flight_(workers), files_(list.items.size()), verbose_(verbose)
    {
        for (const BatchItem& item : list.items)
            bytes_ += item.size;
        if (standard_error_is_terminal())
            bar_.emplace(std::cerr);
    }

    // What a worker's file operation reports its progress to.
    Progress progress_of(unsigned worker)
    {
        if (!bar_)
            return {};
        return [this, worker](std::uint64_t done, std::uint64_t) {
            const std::lock_guard hold(lock_);
            in_flight_[worker] = done;
            draw();
        };
    }

    // The item's result line; its exit status back.
    int finished(unsigned worker, const BatchItem& item, FileOperation operation, std::int32_t code,
                 const std::string& cause)
    {
        const std::lock_guard hold(lock_);
        count_done(worker, item);
        if (code == result_success && !verbose_)
            return 0;
        print(result_line(operation, code, code == result_output_failed ? item.output : item.input, cause, true));
        return -code;
    }

    // An output that exists already, left alone; the exit status back.
    int refused(unsigned worker, const BatchItem& item, const std::string& refusal)
    {
        const std::lock_guard hold(lock_);
        count_done(worker, item);
        print(refusal);
        return exit_cannot_create;
    }

private:
    void count_done(unsigned worker, const BatchItem& item)
    {
        in_flight_[worker] = 0;
        bytes_done_ += item.size;
        ++files_done_;
    }

    void print(const std::string& line)
    {
        if (bar_)
            bar_->clear();
        std::cerr << line << std::flush;
    }

    void draw()
    {
        std::uint64_t done = bytes_done_;
        for (const std::uint64_t bytes : in_flight_)
            done += bytes;
        bar_->set_files(files_done_, files_);
        bar_->update(done, bytes_);
    }

    std::mutex lock_;
    std::vector<std::uint64_t> in_flight_; // bytes done of each worker's current file
    std::uint64_t bytes_ = 0;
    std::uint64_t bytes_done_ = 0; // of the files finished
    std::size_t files_;
    std::size_t files_done_ = 0;
    bool verbose_;
    std::optional<ProgressBar> bar_;
};

// Runs work(0) to work(count - 1) on threads of their own and waits for them all. An
// exception that ends one is raised here, as the tool's internal failure, once all
// have stopped.
void run_in_parallel(unsigned count, const std::function<void(unsigned)>& work)
{
    std::exception_ptr failure;
    std::mutex failure_lock;
    {
        std::vector<std::jthread> pool;
        for (unsigned worker = 0; worker < count; ++worker)
            pool.emplace_back([&, worker] {
                try {
                    work(worker);
                } catch (...) {
                    const std::lock_guard hold(failure_lock);
                    failure = failure ? failure : std::current_exception();
                }
            });
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

int run_batch(const Invocation& invocation, const CipherKey& key, const AgeOptions& age,
              const std::function<void()>& after_listing)
{
    const BatchList list = batch_list(invocation);
    for (const std::string& line : list.skipped)
        std::cerr << line;
    if (after_listing)
        after_listing();
    const FileOperation operation = *spec_of(invocation.command).operation;
    const format2::KdfParams kdf = kdf_of(invocation);
    // The output folder's tree is made before the workers start: one worker's failed
    // output would otherwise remove a folder it made while another is about to write
    // into it. Beside their inputs, outputs need no folder made.
    for (const BatchItem& item : list.items)
        if (invocation.output_dir && item.refusal == result_success)
            platform::make_folders_for(argument_path(item.output, item.output_tree_end));
    const unsigned workers = worker_count(invocation, list.items.size());
    SharedReport report(list, workers, invocation.verbose);
    std::vector<int> statuses(list.items.size(), 0);
    std::atomic<std::size_t> next{0};
    run_in_parallel(workers, [&](unsigned worker) {
        const platform::OwnFailureCause own_cause;
        for (std::size_t i; (i = next++) < list.items.size();) {
            const BatchItem& item = list.items[i];
            if (item.refusal != result_success) {
                statuses[i] = report.finished(worker, item, operation, item.refusal, item.refusal_cause);
                continue;
            }
            const auto refusal =
                existing_output_refusal(command_name(invocation.command), item.input, item.output, invocation.force);
            if (refusal) {
                statuses[i] = report.refused(worker, item, *refusal);
                continue;
            }
            platform::clear_failure_cause();
            const FileCryptOptions options{.legacy = invocation.legacy,
                                           .kdf = kdf,
                                           .progress = report.progress_of(worker),
                                           .in_tree_end = item.tree_end,
                                           .out_tree_end = item.output_tree_end,
                                           .age = age};
            const auto code = crypt_one_file(operation, key, item.input, item.output, options);
            statuses[i] = report.finished(worker, item, operation, code, platform::last_failure_cause());
        }
    });
    const auto failed = std::ranges::find_if(statuses, [](int status) { return status != 0; });
    return failed == statuses.end() ? 0 : *failed;
}

} // namespace sorvane::cli
