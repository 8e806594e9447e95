/*
 * Runs the read-ahead and write-behind stages. Each keeps a ring of pieces carved from one
 * RingMemory stretch, indexed by counters that only grow and are taken modulo the ring size
 * (produced_ and consumed_ for reading, queued_ and written_ for writing), all under its
 * StageThread's lock. The caller and the stage thread each touch only the slots the counters give
 * them, so pieces are filled and emptied outside the lock. A thread starts only when a second
 * piece is wanted; if it cannot start, the pieces are filled or written on the calling thread
 * instead. Exceptions from a source or sink count as failures.
 */
#include "pipeline.h"

#include "file_block.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace sorvane::io {
namespace {

// One stretch of pages divided into the ring's pieces, the first time it is wanted.
void share_out(std::optional<RingMemory>& memory, PipelineShape shape, auto& ring)
{
    // Later calls keep the ring they have, so the pieces are carved once. With file_pipeline_shape
    // the stretch is 256 KiB × 8 = 2 MiB.
    if (memory)
        return;
    memory.emplace(shape.piece_size * shape.depth);
    for (std::size_t index = 0; index < ring.size(); ++index)
        ring[index].room = memory->bytes().subspan(index * shape.piece_size, shape.piece_size);
}

// A source or sink that throws has failed; the exception must not end a worker thread.
template<class Call>
auto failing_as(decltype(std::declval<Call>()()) failure, const Call& call) noexcept
{
    // Any exception becomes `failure`, so fill() and write_oldest() see it as an ordinary failed
    // read or write.
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// Whole 4096-byte blocks keep a CBC chain intact should the input be longer than
// expected; one byte more than expected lets the first read see the end.
std::size_t first_piece_size(PipelineShape shape, std::optional<std::uint64_t> expected_size)
{
    constexpr std::uint64_t block = 4096;
    const std::uint64_t largest = std::min(file_block_size, shape.piece_size);
    // Example, if `largest` is no smaller: an expected 5000 bytes gives (5000 + 4096) / 4096 ×
    // 4096 = 8192, and 0 gives 4096. An expected 4096 gives 8192, which leaves room for the byte
    // past the end.
    if (!expected_size || *expected_size >= largest)
        return static_cast<std::size_t>(largest);
    return static_cast<std::size_t>(std::min(largest, (*expected_size + block) / block * block));
}

} // namespace

StageThread::~StageThread()
{
    {
        // stopping is set under the lock so a thread in wait_for_batch sees it when woken. The
        // join keeps the thread running only while the members it uses still exist.
        const std::lock_guard hold(lock);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

ReadAhead::ReadAhead(Reader source, PipelineShape shape, std::optional<std::uint64_t> expected_size)
    : source_(std::move(source)), shape_(shape), first_size_(first_piece_size(shape, expected_size)),
      ring_(shape.depth), stage_(shape.depth)
{
}

ReadAhead::Piece& ReadAhead::fill(Piece& piece)
{
    const auto room = piece.room;
    // Pieces are reused round the ring, so size and failed start afresh. The loop stops on a full
    // room, on 0 (the end) or on a failure, and a count beyond the room left counts as a failure.
    piece.size = 0;
    piece.failed = false;
    while (piece.size < room.size()) {
        const auto got = failing_as(std::optional<std::size_t>{}, [&] { return source_(room.subspan(piece.size)); });
        if (!got || *got > room.size() - piece.size) {
            piece.failed = true;
            break;
        }
        if (*got == 0)
            break;
        piece.size += *got;
    }
    return piece;
}

std::optional<std::span<std::uint8_t>> ReadAhead::hand_over(const Piece& piece)
{
    // A failed or short piece is the last one; later next() calls answer from failed_ and ended_
    // without reading.
    failed_ = piece.failed;
    ended_ = piece.failed || piece.size < piece.room.size();
    if (failed_)
        return std::nullopt;
    return piece.room.first(piece.size);
}

bool ReadAhead::start_thread()
{
    try {
        share_out(ring_memory_, shape_, ring_);
        stage_.thread = std::thread([this] { run(); });
        return true;
    } catch (const std::exception&) { // no thread or no memory for the ring: read here instead
        return false;
    }
}

std::optional<std::span<std::uint8_t>> ReadAhead::next()
{
    if (failed_)
        return std::nullopt;
    if (ended_)
        return std::span<std::uint8_t>{};
    // The first piece has its own SecretBytes and is read here, so an input that ends within it
    // never starts the thread or takes the ring.
    if (!given_first_) {
        given_first_ = true;
        first_bytes_ = std::make_unique<SecretBytes>(first_size_);
        first_.room = std::span(first_bytes_->data(), first_size_);
        return hand_over(fill(first_));
    }
    // Without a thread, first_ is refilled for each piece on the calling thread, so every piece
    // stays first_size_ long.
    if (!stage_.thread.joinable() && !start_thread())
        return hand_over(fill(first_));
    std::unique_lock hold(stage_.lock);
    // Giving back the piece held since the last call frees its slot. The thread is woken only once
    // the free slots (the ring size minus pieces filled but not given back) reach a batch.
    if (holding_) {
        ++consumed_;
        stage_.wake_for(ring_.size() - (produced_ - consumed_));
    }
    stage_.changed.wait(hold, [&] { return produced_ > consumed_; });
    holding_ = true;
    // holding_ stays set, so the next call gives this slot back.
    return hand_over(ring_[consumed_ % ring_.size()]);
}

void ReadAhead::run()
{
    for (std::uint64_t index = 0;; ++index) {
        {
            std::unique_lock hold(stage_.lock);
            // index - consumed_ equal to the ring size means every slot is full. The thread then
            // waits until a batch of slots is free, or until it is stopped.
            if (index - consumed_ == ring_.size())
                stage_.wait_for_batch(
                    hold, [&] { return stage_.stopping || ring_.size() - (index - consumed_) >= stage_.batch; });
            if (stage_.stopping)
                return;
        }
        // This runs outside the lock because the caller reads only slots below produced_, and this
        // slot is not yet below it.
        const Piece& piece = fill(ring_[index % ring_.size()]);
        const bool last = piece.failed || piece.size < piece.room.size();
        {
            const std::lock_guard hold(stage_.lock);
            ++produced_;
        }
        stage_.changed.notify_all();
        // A failed or short piece ends the input, and the thread ends with it.
        if (last)
            return;
    }
}

std::optional<std::size_t> ReadAhead::read(std::span<std::uint8_t> buffer)
{
    // A new piece is taken only once the last one is copied out; unread_ points into that piece,
    // so it stays valid until the next next().
    while (unread_.empty()) {
        const auto piece = next();
        if (!piece)
            return std::nullopt;
        if (piece->empty())
            return 0;
        unread_ = *piece;
    }
    const std::size_t count = std::min(buffer.size(), unread_.size());
    std::memcpy(buffer.data(), unread_.data(), count);
    unread_ = unread_.subspan(count);
    return count;
}

WriteBehind::WriteBehind(Writer sink, PipelineShape shape)
    : sink_(std::move(sink)), shape_(shape), first_piece_size_(std::min(shape.piece_size, file_block_size + 32)),
      ring_(shape.depth), stage_(shape.depth)
{
}

bool WriteBehind::start_thread()
{
    try {
        stage_.thread = std::thread([this] { run(); });
        return true;
    } catch (const std::system_error&) { // write here instead
        return false;
    }
}

// Writes the oldest queued piece; called with the lock held, which it lets go meanwhile.
bool WriteBehind::write_oldest(std::unique_lock<std::mutex>& hold)
{
    const Piece& piece = ring_[written_ % ring_.size()];
    const std::span<const std::uint8_t> data = piece.room.first(piece.size);
    // The lock is let go during the sink call so the caller can fill and queue other slots
    // meanwhile. The notify wakes buffer() and finish() whether the write succeeded or failed.
    hold.unlock();
    const bool written = failing_as(false, [&] { return sink_(data); });
    hold.lock();
    if (written)
        ++written_;
    else
        failed_ = true;
    stage_.changed.notify_all();
    return written;
}

std::optional<std::span<std::uint8_t>> WriteBehind::buffer(std::size_t size)
{
    // This path goes on in the piece write() is filling. failed_ is still checked, so a failed
    // sink stops the caller here too.
    if (!filling_.empty() && size <= filling_.size() - filled_) {
        const std::lock_guard hold(stage_.lock);
        if (failed_)
            return std::nullopt;
        return filling_.subspan(filled_, size);
    }
    queue_filling();
    std::unique_lock hold(stage_.lock);
    // A thread starts only once a piece is queued and another is wanted. If it cannot start, the
    // oldest piece is written here to free a slot.
    if (queued_ > written_ && !stage_.thread.joinable() && !start_thread())
        write_oldest(hold);
    // Waits for a free slot: with depth 8, until fewer than 8 pieces are queued but unwritten.
    stage_.changed.wait(hold, [&] { return failed_ || queued_ - written_ < ring_.size(); });
    if (failed_)
        return std::nullopt;
    // The ring's memory is taken the first time a slot is given out.
    share_out(ring_memory_, shape_, ring_);
    return ring_[queued_ % ring_.size()].room.first(size);
}

void WriteBehind::queue(std::size_t size)
{
    // Room from a ring slot becomes that slot's size. Room from write()'s piece adds to filled_
    // instead.
    if (filling_.empty()) {
        queue_piece(size);
        return;
    }
    filled_ += size; // the room went on from the piece write() was filling
    queue_filling();
}

void WriteBehind::queue_piece(std::size_t size)
{
    const std::lock_guard hold(stage_.lock);
    ring_[queued_ % ring_.size()].size = size;
    ++queued_;
    // The thread is woken only once a batch is waiting.
    stage_.wake_for(queued_ - written_);
}

bool WriteBehind::write(std::span<const std::uint8_t> data)
{
    while (!data.empty()) {
        if (filling_.empty()) {
            // The first piece is first_piece_size_ long; every later one is the full piece size.
            const auto piece = buffer(queued_ == 0 ? first_piece_size_ : shape_.piece_size);
            if (!piece)
                return false;
            filling_ = *piece;
            filled_ = 0;
        }
        const std::size_t count = std::min(data.size(), filling_.size() - filled_);
        std::memcpy(filling_.data() + filled_, data.data(), count);
        filled_ += count;
        data = data.subspan(count);
        if (filled_ == filling_.size())
            queue_filling();
    }
    return true;
}

void WriteBehind::queue_filling()
{
    if (!filling_.empty()) {
        queue_piece(filled_);
        filling_ = {};
    }
}

bool WriteBehind::finish()
{
    // A partly filled piece is queued first. closing_ lets the thread's wait end without a full
    // batch.
    queue_filling();
    std::unique_lock hold(stage_.lock);
    closing_ = true;
    stage_.changed.notify_all();
    // Without a thread, everything left is written here, stopping at the first failure.
    if (!stage_.thread.joinable()) {
        while (!failed_ && written_ < queued_)
            write_oldest(hold);
    }
    // Returns only once every queued piece is written or the sink has failed.
    stage_.changed.wait(hold, [&] { return failed_ || written_ == queued_; });
    return !failed_;
}

void WriteBehind::run()
{
    std::unique_lock hold(stage_.lock);
    for (;;) {
        // The thread waits only when nothing is queued, and then until a batch is queued or the
        // writer closes.
        if (queued_ == written_)
            stage_.wait_for_batch(hold,
                                  [&] { return stage_.stopping || closing_ || queued_ - written_ >= stage_.batch; });
        // Returns when stopped, when closing has left nothing queued, or on the first failed
        // write.
        if (stage_.stopping || written_ == queued_ || !write_oldest(hold))
            return;
    }
}

} // namespace sorvane::io
