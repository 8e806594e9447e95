#include "multi_checksum.h"

#include "io/file_block.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "sha256.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace sorvane {
namespace {

using Digest = std::array<std::uint8_t, 32>;

// One file being hashed: its handle, its digest so far and the block last read.
class Lane {
public:
    Lane() : block_(io::file_block_size) {}

    bool busy() const { return file_.has_value(); }
    std::size_t index() const { return index_; }

    // False when the file cannot be opened.
    bool start(std::size_t index, const platform::NativePath& path)
    {
        file_ = platform::File::open_for_reading(path);
        if (!file_)
            return false;
        index_ = index;
        hash_.Init();
        return true;
    }

    // False when the read failed; the lane is then free again.
    bool read()
    {
        const auto got = file_->read(block_.data(), block_.size());
        if (!got)
            stop();
        filled_ = got.value_or(0);
        return got.has_value();
    }

    // A read short of a whole block was the last.
    bool at_end() const { return filled_ < block_.size(); }

    Digest finish()
    {
        Digest digest{};
        hash_.Final(digest.data());
        stop();
        return digest;
    }

    void stop()
    {
        file_.reset();
        hash_.Scrub();
    }

    // What both lanes read goes through the engine together.
    static void absorb(Lane& first, Lane& second)
    {
        TCE_sha256::UpdatePair(first.hash_, first.block_.data(), static_cast<std::uint32_t>(first.filled_),
                               second.hash_, second.block_.data(), static_cast<std::uint32_t>(second.filled_));
    }
    void absorb() { hash_.Update(block_.data(), static_cast<std::uint32_t>(filled_)); }

private:
    std::optional<platform::File> file_;
    std::size_t index_ = 0;
    TCE_sha256 hash_;
    SecretBytes block_;
    std::size_t filled_ = 0;
};

// The files' places, shared by the workers; the calling thread, itself a worker,
// delivers from it between its own blocks, so that no thread waits to be woken for
// each file (with many small files the wakes would cost more than the hashing).
class Board {
public:
    enum class Outcome { pending, hashed, failed };

    explicit Board(std::size_t files) : entries_(files) {}

    std::optional<std::size_t> take()
    {
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        return index < entries_.size() ? std::optional(index) : std::nullopt;
    }

    void post(std::size_t index, Outcome outcome, const Digest& digest = {})
    {
        const std::lock_guard hold(lock_);
        entries_[index] = {outcome, digest};
    }

    Outcome outcome(std::size_t index, Digest& digest)
    {
        const std::lock_guard hold(lock_);
        digest = entries_[index].digest;
        return entries_[index].outcome;
    }

private:
    struct Entry {
        Outcome outcome = Outcome::pending;
        Digest digest{};
    };

    std::vector<Entry> entries_;
    std::atomic<std::size_t> next_{0};
    std::mutex lock_;
};

// Fills a free lane with the next file that opens; false when none is left.
bool refill(Lane& lane, Board& board, std::span<const platform::NativePath> paths)
{
    while (const auto index = board.take()) {
        if (lane.start(*index, paths[*index]))
            return true;
        board.post(*index, Board::Outcome::failed);
    }
    return false;
}

// Each busy lane reads a block, and what was read goes through the engine; a lane whose
// file ended takes the next. False when no file is left to any lane.
bool hash_round(std::span<Lane> lanes, Board& board, std::span<const platform::NativePath> paths)
{
    bool working = false;
    Lane* reading[2];
    std::size_t count = 0;
    for (Lane& lane : lanes) {
        if (!lane.busy() && !refill(lane, board, paths))
            continue;
        working = true;
        if (lane.read())
            reading[count++] = &lane;
        else
            board.post(lane.index(), Board::Outcome::failed);
    }
    if (count == 2)
        Lane::absorb(*reading[0], *reading[1]);
    else if (count == 1)
        reading[0]->absorb();
    for (Lane* lane : std::span(reading, count))
        if (lane->at_end())
            board.post(lane->index(), Board::Outcome::hashed, lane->finish());
    return working;
}

// A worker: one or two files at a time, and a new one in each lane as soon as its file
// ends. Out of memory, it stops; what it left unsettled is hashed again once all have
// ended.
void hash_files(
    Board& board, std::span<const platform::NativePath> paths, bool in_pairs,
    const std::function<void()>& between_rounds = [] {})
{
    Lane lanes[2];
    for (;;) {
        try {
            if (!hash_round(std::span(lanes, in_pairs ? 2 : 1), board, paths))
                return;
        } catch (const std::bad_alloc&) {
            return;
        }
        between_rounds();
    }
}

// One file on the calling thread, with no other thread to blur the cause of a failure.
FileDigest digest_alone(const platform::NativePath& path)
{
    platform::clear_failure_cause();
    Lane lane;
    if (lane.start(0, path)) {
        while (lane.read()) {
            lane.absorb();
            if (lane.at_end())
                return {lane.finish(), {}};
        }
    }
    return {std::nullopt, platform::last_failure_cause()};
}

} // namespace

unsigned checksum_workers(std::size_t files)
{
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, platform::usable_processors()));
}

void checksum_files(std::span<const platform::NativePath> paths, unsigned workers, const DeliverDigest& deliver)
{
    if (paths.empty())
        return;
    workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, paths.size()));
    // A processor of its own hashes a file fastest; two streams share one only when the
    // files outnumber the workers.
    const bool in_pairs = paths.size() > workers;
    Board board(paths.size());
    std::size_t next = 0;
    bool delivering = true;
    // Hands over every settled file in order; stops at one not yet hashed, or failed.
    const auto deliver_hashed = [&] {
        for (Digest digest{}; delivering && next < paths.size(); ++next) {
            const auto outcome = board.outcome(next, digest);
            if (outcome != Board::Outcome::hashed) {
                delivering = outcome == Board::Outcome::pending;
                return;
            }
            deliver(next, {digest, {}});
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(workers - 1);
        for (unsigned i = 1; i < workers; ++i) {
            try {
                helpers.emplace_back([&board, paths, in_pairs] {
                    try {
                        hash_files(board, paths, in_pairs);
                    } catch (const std::bad_alloc&) {
                        // no lanes: the files it would have taken are left to the others
                    }
                });
            } catch (const std::system_error&) {
                break; // fewer workers
            }
        }
        hash_files(board, paths, in_pairs, deliver_hashed);
    } // the helpers end: what none of them settled is done below
    for (Digest digest{}; next < paths.size(); ++next)
        deliver(next, board.outcome(next, digest) == Board::Outcome::hashed ? FileDigest{digest, {}}
                                                                            : digest_alone(paths[next]));
}

} // namespace sorvane
