#pragma once
// The shape every file-to-file operation shares: the input read ahead on a thread of its
// own, the output written behind on another into a pending output that takes its path's
// place only when the work succeeded.
#include "file_streams.h"
#include "pipeline.h"
#include "platform/platform.h"
#include "progress.h"
#include "result_codes.h"
#include "stream.h"

#include <cstdint>
#include <functional>

namespace sorvane::io {

// An open file read ahead. Its pieces report progress as the work takes them, so on the
// caller's thread, against the file's size. A report answered with a stop fails that
// read and marks the input cancelled.
class InputReadAhead {
public:
    InputReadAhead(platform::File& file, const Progress& progress);
    InputReadAhead(const InputReadAhead&) = delete;
    InputReadAhead& operator=(const InputReadAhead&) = delete;

    // The input copied out of the pieces, for codecs that take it in their own sizes.
    const Reader& reader() const { return reader_; }
    // The next piece itself, to work on where it lies: as ReadAhead::next(). Not to be
    // mixed with reader().
    std::optional<std::span<std::uint8_t>> next_piece();
    bool cancelled() const { return cancelled_; }

private:
    // Counts what was read: false when a report asked to stop.
    bool tallied(std::optional<std::size_t> count);

    ProgressTally tally_;
    bool cancelled_ = false;
    ReadAhead pieces_;
    Reader reader_;
};

// Runs `work(input, source)` on the file at `in_path`, opened and read ahead: -1
// (result_input_unopenable) when it cannot be opened, -7 (result_cancelled) when the
// work failed because a progress report asked to stop.
template<class Work>
std::int32_t from_input(const platform::NativePath& in_path, const Progress& progress, const Work& work)
{
    auto input = platform::File::open_for_reading(in_path);
    if (!input)
        return result_input_unopenable;
    InputReadAhead source(*input, progress);
    const std::int32_t code = work(*input, source);
    return code != result_success && source.cancelled() ? std::int32_t{result_cancelled} : code;
}

// Runs `work(sink)` into a pending output at `out_path`: the result code of `work` when it is
// not 0 (result_success), and then the output is abandoned; -2 when the output cannot
// be begun, finished or put in place. `input` is closed before the output takes its
// place, which a replaced input needs.
std::int32_t into_pending_output(platform::File& input, const platform::NativePath& out_path,
                                 platform::PendingOutput::InputAtPath input_at_path,
                                 const std::function<std::int32_t(WriteBehind& sink)>& work);

// Turns input bytes into as many output bytes, in order, as a cipher's chain does: `in`
// and `out` are the same size, and only the last `in` may end within a block.
using PieceTransform = std::function<void(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)>;

// `taken` (what the caller took of the last piece it read) and every piece after it of
// `source` through `transform` into `sink`, from one ring straight into the other, with
// no copy on the way: 0, -1 when reading failed, -2 when writing failed.
std::int32_t transform_pieces(InputReadAhead& source, WriteBehind& sink, const PieceTransform& transform,
                              std::span<const std::uint8_t> taken = {});

// Reads the whole input into the writer and returns a result code.
using FileCodec = std::function<std::int32_t(const Reader& reader, const Writer& writer)>;

// Runs `codec` from the file at `in_path` into one at `out_path`, which may be the input
// itself when `input_at_path` allows it: from_input into into_pending_output.
std::int32_t run_file_codec(const platform::NativePath& in_path, const platform::NativePath& out_path,
                            platform::PendingOutput::InputAtPath input_at_path, const Progress& progress,
                            const FileCodec& codec);

} // namespace sorvane::io
