#pragma once
// Overlaps a file operation's reading, computing and writing on separate cores: a
// reader thread reads ahead into a fixed ring of pieces and a writer thread writes
// behind from another, while the calling thread computes between them (and makes the
// progress reports, so callers see them on their own thread). Memory is the rings',
// whatever the length. Pieces may hold plaintext: they are wiped when they go.
//
// Neither thread starts before a second piece is wanted, so an input that fits in one
// small piece costs no thread at all; if a thread cannot be started the work goes on,
// unpipelined, on the calling thread.
#include "ring_memory.h"
#include "secret_bytes.h"
#include "stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace sorvane::io {

// How far apart the stages run: `depth` pieces of `piece_size` bytes each.
struct PipelineShape {
    std::size_t piece_size;
    std::size_t depth;
};

// For file operations. Measured on 2 GiB outputs, 256 KiB pieces made format 2 and
// legacy encryption and decryption 10% to 35% faster than 1 MiB ones, whose 4 MiB rings
// outgrow the processor's cache between the stage that fills a piece and the one that
// empties it; 8 of them keep each stage busy while another waits. A ring is then 2 MiB,
// one large page.
inline constexpr PipelineShape file_pipeline_shape{256 << 10, 8};

// A stage's thread and what it shares with the caller. Destroyed first (it is its
// owner's last member), it stops the thread and waits for it before anything the
// thread uses goes.
//
// A thread that has run out of work waits for a batch of it, half the ring, and the
// caller wakes it only then: waking a thread is a system call, which on a virtual
// machine cost the caller (the one stage no other thread can share) an eighth of its
// time when it woke a thread for each piece.
struct StageThread {
    explicit StageThread(std::size_t depth) : batch(std::max<std::size_t>(1, depth / 2)) {}
    StageThread(const StageThread&) = delete;
    StageThread& operator=(const StageThread&) = delete;
    ~StageThread();

    // Waits, with `hold` on `lock`, until `ready`.
    template<class Ready>
    void wait_for_batch(std::unique_lock<std::mutex>& hold, const Ready& ready)
    {
        waiting = true;
        changed.wait(hold, ready);
        waiting = false;
    }
    // Called with the lock held, once `pieces` are ready for the thread.
    void wake_for(std::size_t pieces)
    {
        if (waiting && pieces >= batch)
            changed.notify_all();
    }

    const std::size_t batch;
    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    bool waiting = false; // the thread waits for a batch
    std::thread thread;
};

// A source read ahead of its caller.
class ReadAhead {
public:
    // `expected_size`, when the source knows it, keeps the first piece no larger than a
    // short input needs.
    ReadAhead(Reader source, PipelineShape shape, std::optional<std::uint64_t> expected_size = {});
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Stops the reader thread, whatever it was doing, and waits for it.
    ~ReadAhead() = default;

    // The next piece: whole unless the input ends within it, empty at the end, nothing
    // when reading failed. The caller may change it; it stays valid until the next call.
    // The first piece is small (the file block size at most, a multiple of 4096 bytes).
    std::optional<std::span<std::uint8_t>> next();
    // True once the piece that ended the input has been given.
    bool at_end() const { return ended_; }
    // The same input as a Reader: copies out of the pieces.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);

private:
    struct Piece {
        std::span<std::uint8_t> room;
        std::size_t size = 0;
        bool failed = false;
    };
    Piece& fill(Piece& piece);
    std::optional<std::span<std::uint8_t>> hand_over(const Piece& piece);
    bool start_thread();
    void run();

    Reader source_;
    const PipelineShape shape_;
    const std::size_t first_size_;
    std::unique_ptr<SecretBytes> first_bytes_;
    Piece first_; // read by the caller: a small input needs no thread
    std::optional<RingMemory> ring_memory_;
    std::vector<Piece> ring_;
    bool ended_ = false;
    bool failed_ = false;
    bool given_first_ = false;
    bool holding_ = false; // the caller has ring piece `consumed_`
    std::span<std::uint8_t> unread_; // what read() has not copied out yet

    std::uint64_t produced_ = 0; // ring pieces the thread has filled
    std::uint64_t consumed_ = 0; // ring pieces the caller has given back
    StageThread stage_;
};

// A sink written behind its caller. What is queued reaches the sink in order.
class WriteBehind {
public:
    WriteBehind(Writer sink, PipelineShape shape);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Stops the writer thread and waits for it; what was still queued is dropped.
    ~WriteBehind() = default;

    // Room for `size` bytes (at most the piece size) to fill and then queue(); nothing
    // once writing has failed. It goes on from what write() left in a piece when that
    // has room, so that a header and the first piece after it make one write (and a
    // small output no thread); otherwise that piece is queued first.
    std::optional<std::span<std::uint8_t>> buffer(std::size_t size);
    // Queues the first `size` bytes of the room buffer() gave last.
    void queue(std::size_t size);
    // As a Writer: copies into pieces and queues each full one.
    bool write(std::span<const std::uint8_t> data);
    Writer writer()
    {
        return [this](std::span<const std::uint8_t> data) { return write(data); };
    }
    // Writes everything queued and waits for it: true when every byte reached the sink.
    bool finish();

private:
    struct Piece {
        std::span<std::uint8_t> room;
        std::size_t size = 0;
    };
    bool start_thread();
    void queue_piece(std::size_t size);
    // Queues the piece write() was filling, if any.
    void queue_filling();
    bool write_oldest(std::unique_lock<std::mutex>& hold);
    void run();

    Writer sink_;
    const PipelineShape shape_;
    // The first piece write() fills is 32 bytes over 64 KiB, as a legacy file's key check
    // and first block are, so that no later write starts on a page boundary. Large
    // writes at page-aligned offsets make Linux cache a new file in large folios, and a
    // virtual machine that hands free memory back to its host has the host fault each
    // one in again: 2 GiB format-2 outputs took 1.4x to 1.6x a copy and flush in such
    // phases, and 1.1x once their writes were off alignment.
    const std::size_t first_piece_size_;
    std::optional<RingMemory> ring_memory_; // taken when first wanted
    std::vector<Piece> ring_;
    std::span<std::uint8_t> filling_; // the piece write() is filling
    std::size_t filled_ = 0;

    std::uint64_t queued_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
    bool closing_ = false; // nothing more will be queued
    StageThread stage_;
};

} // namespace sorvane::io
