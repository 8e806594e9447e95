// The read-ahead and write-behind stages: bytes arrive whole and in order whatever the
// sizes, a failing source or sink is reported and ends the stage, and a stage that is
// abandoned part-way stops its thread before it goes.
#include "io/pipeline.h"
#include "platform/platform.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvane::test {
namespace {

using io::PipelineShape;
using io::ReadAhead;
using io::WriteBehind;

using Piece = std::span<std::uint8_t>;

// A source that gives at most `step` bytes a call (a reader must not assume full reads)
// and fails once `fail_at` bytes were given.
io::Reader stingy_source(const Bytes& bytes, std::size_t step, std::size_t fail_at = SIZE_MAX)
{
    return [&bytes, step, fail_at, at = std::size_t{0}](Piece buffer) mutable -> std::optional<std::size_t> {
        if (at >= fail_at)
            return std::nullopt;
        const std::size_t count = std::min({buffer.size(), step, bytes.size() - at, fail_at - at});
        std::memcpy(buffer.data(), bytes.data() + at, count);
        at += count;
        return count;
    };
}

struct ShapeCase {
    std::size_t length;
    PipelineShape shape;
    std::size_t step; // the source's and the caller's odd unit
};

// Lengths around the pieces' edges; more pieces than the ring holds; a first piece
// (64 KiB at most) smaller than the rest.
const ShapeCase shape_cases[] = {
    {0, {16, 2}, 7},
    {1, {16, 2}, 7},
    {16, {16, 2}, 5},
    {17, {16, 2}, 16},
    {1000, {100, 3}, 33},
    {1000, {100, 1}, 1000},
    {(64 << 10) + 3 * (128 << 10) + 5, {128 << 10, 2}, 4099},
    {5 * (256 << 10), {256 << 10, 4}, 65536},
};

TEST(ReadAhead, GivesWholePiecesInOrder)
{
    for (const auto& c : shape_cases) {
        SCOPED_TRACE(c.length);
        const Bytes input = pattern_bytes(c.length, 1);
        ReadAhead pieces(stingy_source(input, c.step), c.shape);
        Bytes joined;
        std::size_t expected_size = std::min<std::size_t>(64 << 10, c.shape.piece_size);
        do {
            const auto piece = pieces.next();
            ASSERT_TRUE(piece);
            EXPECT_EQ(piece->size(), std::min(expected_size, input.size() - joined.size()));
            joined.append(reinterpret_cast<const char*>(piece->data()), piece->size());
            expected_size = c.shape.piece_size;
        } while (!pieces.at_end());
        EXPECT_EQ(joined, input);
        const auto after_end = pieces.next();
        ASSERT_TRUE(after_end);
        EXPECT_TRUE(after_end->empty());
    }
}

TEST(ReadAhead, ReadsAsAStreamInAnySizes)
{
    for (const auto& c : shape_cases) {
        SCOPED_TRACE(c.length);
        const Bytes input = pattern_bytes(c.length, 2);
        ReadAhead pieces(stingy_source(input, c.step), c.shape);
        Bytes joined;
        std::vector<std::uint8_t> buffer(c.step + 3);
        for (;;) {
            const auto got = pieces.read(buffer);
            ASSERT_TRUE(got);
            if (*got == 0)
                break;
            joined.append(reinterpret_cast<const char*>(buffer.data()), *got);
        }
        EXPECT_EQ(joined, input);
    }
}

struct ExpectedSizeCase {
    std::uint64_t expected;
    std::size_t length; // may differ: a file can change between its size and its reading
    std::size_t first_piece;
};

const ExpectedSizeCase expected_size_cases[] = {
    {1024, 1024, 4096}, // a short input takes one small read: no thread, no large piece
    {4096, 4096, 8192}, // one byte over, so that the first read already sees the end
    {0, 0, 4096},
    {1024, 50000, 4096}, // grown since: whole blocks first, then the rest in order
    {200000, 300000, 65536}, // at most the usual first piece
};

TEST(ReadAhead, ExpectedSizeOnlyShortensTheFirstPiece)
{
    for (const auto& c : expected_size_cases) {
        SCOPED_TRACE(c.length);
        const Bytes input = pattern_bytes(c.length, 6);
        ReadAhead pieces(stingy_source(input, 999), {1 << 20, 2}, c.expected);
        const auto first = pieces.next();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->size(), std::min(c.first_piece, c.length));
        EXPECT_EQ(pieces.at_end(), c.length < c.first_piece);
        Bytes joined(reinterpret_cast<const char*>(first->data()), first->size());
        while (!pieces.at_end()) {
            const auto piece = pieces.next();
            ASSERT_TRUE(piece);
            joined.append(reinterpret_cast<const char*>(piece->data()), piece->size());
        }
        EXPECT_EQ(joined, input);
    }
}

TEST(ReadAhead, FailureComesAfterTheGoodPiecesAndStays)
{
    const Bytes input = pattern_bytes(1 << 20, 3);
    const PipelineShape shape{4096, 3};
    for (const std::size_t fail_at : {0, 100, 4096, 70000, 300000}) {
        SCOPED_TRACE(fail_at);
        ReadAhead pieces(stingy_source(input, 1000, fail_at), shape);
        std::size_t whole = 0;
        std::optional<Piece> piece;
        while ((piece = pieces.next()))
            whole += piece->size();
        EXPECT_EQ(whole, fail_at / 4096 * 4096) << "every whole piece before the failure";
        EXPECT_FALSE(pieces.next());
        std::uint8_t byte;
        EXPECT_FALSE(pieces.read({&byte, 1}));
    }
}

TEST(ReadAhead, ThrowingSourceIsAFailedRead)
{
    for (const std::size_t good_calls : {0, 1, 40}) {
        ReadAhead pieces(
            [calls = std::size_t{0}, good_calls](Piece buffer) mutable -> std::optional<std::size_t> {
                if (calls++ == good_calls)
                    throw std::runtime_error("broken source");
                return buffer.size();
            },
            {4096, 2});
        std::optional<Piece> piece;
        while ((piece = pieces.next()) && !piece->empty()) {
        }
        EXPECT_FALSE(piece);
    }
}

// No call comes once the stage that made them is gone: its thread was stopped, not left.
void expect_no_more_calls(const std::atomic<std::size_t>& calls)
{
    const std::size_t before = calls;
    platform::sleep_milliseconds(50);
    EXPECT_EQ(calls, before);
}

TEST(ReadAhead, StopsItsThreadWhenAbandoned)
{
    std::atomic<std::size_t> calls{0};
    {
        // An endless source.
        ReadAhead pieces([&](Piece buffer) -> std::optional<std::size_t> { return ++calls, buffer.size(); }, {4096, 3});
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(pieces.next());
    } // the thread is blocked on a full ring, or still reading: it must stop either way
    EXPECT_LE(calls, 1u + 4u) << "the first piece, then no further than the ring ahead of its caller";
    expect_no_more_calls(calls);
}

// A sink that keeps what it is given and fails from its `fail_call`th call on.
struct CollectingSink {
    Bytes kept;
    std::size_t calls = 0;
    std::size_t fail_call = SIZE_MAX;

    io::Writer writer()
    {
        return [this](std::span<const std::uint8_t> data) {
            if (++calls >= fail_call)
                return false;
            kept.append(reinterpret_cast<const char*>(data.data()), data.size());
            return true;
        };
    }
};

// By copies, by pieces filled in place, and by both in turn, as a file that starts with
// a header written by copy and goes on in pieces.
TEST(WriteBehind, WritesEverythingInOrderEveryWay)
{
    enum class Way { copies, pieces, both };
    for (const auto& c : shape_cases) {
        for (const Way way : {Way::copies, Way::pieces, Way::both}) {
            SCOPED_TRACE(testing::Message() << c.length << " bytes, way " << static_cast<int>(way));
            const Bytes input = pattern_bytes(c.length, 4);
            CollectingSink sink;
            {
                WriteBehind stage(sink.writer(), c.shape);
                bool by_copy = way != Way::pieces;
                for (std::size_t at = 0; at < input.size(); at += c.step) {
                    const std::size_t count = std::min(c.step, input.size() - at);
                    const auto data = reinterpret_cast<const std::uint8_t*>(input.data()) + at;
                    if (by_copy) {
                        ASSERT_TRUE(stage.write({data, count}));
                    } else {
                        // Pieces of varying sizes, none larger than the piece size.
                        for (std::size_t part = 0; part < count; part += c.shape.piece_size) {
                            const std::size_t size = std::min(c.shape.piece_size, count - part);
                            const auto piece = stage.buffer(size);
                            ASSERT_TRUE(piece);
                            ASSERT_EQ(piece->size(), size);
                            std::memcpy(piece->data(), data + part, size);
                            stage.queue(size);
                        }
                    }
                    if (way == Way::both)
                        by_copy = !by_copy;
                }
                EXPECT_TRUE(stage.finish());
            }
            EXPECT_EQ(sink.kept, input);
        }
    }
}

TEST(WriteBehind, FailedSinkIsReportedAndNotCalledAgain)
{
    const Bytes input = pattern_bytes(100000, 5);
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    for (const std::size_t fail_call : {1, 2, 5, 24}) {
        SCOPED_TRACE(fail_call);
        CollectingSink sink;
        sink.fail_call = fail_call;
        bool all_taken = true;
        {
            WriteBehind pieces(sink.writer(), {4096, 3});
            for (std::size_t at = 0; at < data.size() && all_taken; at += 1000)
                all_taken = pieces.write(data.subspan(at, std::min<std::size_t>(1000, data.size() - at)));
            EXPECT_FALSE(all_taken && pieces.finish());
        }
        EXPECT_EQ(sink.calls, fail_call);
        EXPECT_EQ(sink.kept, input.substr(0, (fail_call - 1) * 4096));
    }
}

TEST(WriteBehind, ThrowingSinkIsAFailedWrite)
{
    WriteBehind pieces([](std::span<const std::uint8_t>) -> bool { throw std::runtime_error("broken sink"); }, {16, 2});
    const std::uint8_t data[40] = {};
    pieces.write(data); // the failure may show here or at the end
    EXPECT_FALSE(pieces.finish());
}

TEST(WriteBehind, StopsItsThreadWhenAbandonedAndDropsTheRest)
{
    std::atomic<std::size_t> calls{0};
    {
        WriteBehind pieces(
            [&](std::span<const std::uint8_t>) {
                ++calls;
                platform::sleep_milliseconds(20);
                return true;
            },
            {16, 4});
        const std::uint8_t data[16 * 6] = {};
        ASSERT_TRUE(pieces.write(data));
    }
    EXPECT_LT(calls, 6u) << "what was still queued is dropped";
    expect_no_more_calls(calls);
}

TEST(WriteBehind, NothingWrittenFinishesWithoutCallingTheSink)
{
    CollectingSink sink;
    WriteBehind pieces(sink.writer(), {4096, 2});
    EXPECT_TRUE(pieces.finish());
    EXPECT_EQ(sink.calls, 0u);
}

// Rings' pages are kept for the rings after them, which must not find the plaintext of
// an earlier one in them; large rings as well as small. Earlier tests may have left
// pages of the same size, so more rings are taken than can be kept.
TEST(RingMemory, KeptPagesComeBackWiped)
{
    for (const std::size_t size : {std::size_t{4096}, std::size_t{2} << 20}) {
        SCOPED_TRACE(size);
        const std::uint8_t* used_start = nullptr;
        {
            io::RingMemory used(size);
            std::memset(used.bytes().data(), 0xA5, size);
            used_start = used.bytes().data();
        }
        std::vector<std::unique_ptr<io::RingMemory>> next;
        bool used_again = false;
        for (int count = 0; count < 8; ++count) {
            const auto& ring = next.emplace_back(std::make_unique<io::RingMemory>(size));
            ASSERT_EQ(ring->bytes().size(), size);
            used_again = used_again || ring->bytes().data() == used_start;
            EXPECT_TRUE(std::all_of(ring->bytes().begin(), ring->bytes().end(), [](std::uint8_t b) { return b == 0; }));
        }
        EXPECT_TRUE(used_again) << "the pages were not kept";
    }
}

} // namespace
} // namespace sorvane::test
