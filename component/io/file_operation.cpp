/*
 * Joins files to the read-ahead and write-behind pipeline. InputReadAhead gives the input either
 * as a copying Reader or as pieces handed out in place, and both are tallied for progress.
 * into_pending_output runs the work into a write-behind sink and commits the pending output only
 * when the work and the sink's finish both succeed. run_file_codec and transform_pieces are the
 * two ways of driving this: through a codec's reader and writer, or piece by piece from ring to
 * ring.
 */
#include "file_operation.h"

namespace sorvane::io {

// The tally counts against the file's size only when a progress callback is given. reader_ copies
// out of pieces_ and tallies each count it reads.
InputReadAhead::InputReadAhead(platform::File& file, const Progress& progress)
    : tally_(progress, progress ? file.size().value_or(0) : 0),
      pieces_(reader_of(file), file_pipeline_shape, file.size()), reader_([this](std::span<std::uint8_t> buffer) {
          const auto got = pieces_.read(buffer);
          // A stop turns a good read into a failure, which the codec sees as a read error.
          return tallied(got) ? got : std::nullopt;
      })
{
}

bool InputReadAhead::tallied(std::optional<std::size_t> count)
{
    // Failed reads pass through untallied, so only a stop sets cancelled_.
    if (!count || tally_.add(*count))
        return true;
    cancelled_ = true;
    return false;
}

std::optional<std::span<std::uint8_t>> InputReadAhead::next_piece()
{
    const auto piece = pieces_.next();
    // A null result here is either a read failure or a stop; cancelled() tells them apart.
    if (!piece || !tallied(piece->size()))
        return std::nullopt;
    return piece;
}

std::int32_t into_pending_output(platform::File& input, const platform::NativePath& out_path,
                                 platform::PendingOutput::InputAtPath input_at_path,
                                 const std::function<std::int32_t(WriteBehind& sink)>& work)
{
    auto output = platform::PendingOutput::begin(out_path, input, input_at_path);
    if (!output)
        return result_output_failed;
    WriteBehind sink(writer_of(*output), file_pipeline_shape);
    // Returning before commit leaves the pending output uncommitted.
    if (const std::int32_t code = work(sink); code != result_success)
        return code;
    // The sink's queued writes must all be done before commit, or an incomplete output would take
    // the path.
    if (!sink.finish())
        return result_output_failed;
    input.close(); // a replaced input must be closed before its name can be taken
    return output->commit() ? result_success : result_output_failed;
}

std::int32_t run_file_codec(const platform::NativePath& in_path, const platform::NativePath& out_path,
                            platform::PendingOutput::InputAtPath input_at_path, const Progress& progress,
                            const FileCodec& codec)
{
    return from_input(in_path, progress, [&](platform::File& input, InputReadAhead& source) {
        return into_pending_output(input, out_path, input_at_path,
                                   [&](WriteBehind& sink) { return codec(source.reader(), sink.writer()); });
    });
}

std::int32_t transform_pieces(InputReadAhead& source, WriteBehind& sink, const PieceTransform& transform,
                              std::span<const std::uint8_t> taken)
{
    const auto put = [&](std::span<const std::uint8_t> in) {
        const auto out = sink.buffer(in.size());
        if (!out)
            return false;
        // The transform writes straight into the sink's buffer, and queue passes on exactly as
        // many bytes as it read.
        transform(in, *out);
        sink.queue(in.size());
        return true;
    };
    if (!taken.empty() && !put(taken))
        return result_output_failed;
    for (;;) {
        const auto piece = source.next_piece();
        // A read failure or a stop; from_input turns the latter into result_cancelled.
        if (!piece)
            return result_input_unopenable;
        // An empty piece marks the end of the input.
        if (piece->empty())
            return result_success;
        if (!put(*piece))
            return result_output_failed;
    }
}

} // namespace sorvane::io
