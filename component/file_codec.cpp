/*
 * Opens the input and wraps it in a reading-ahead pipeline that reports progress. It then begins a
 * pending output with a writing-behind pipeline and runs the codec between the two. The output
 * takes its path's place only after the codec succeeds, the buffered writes are finished and the
 * input is closed.
 */
#include "file_codec.h"

#include "pipeline.h"
#include "stream_crypt.h"

namespace sorvane {

using platform::File;
using platform::PendingOutput;

std::int32_t run_file_codec(const platform::NativePath& in_path, const platform::NativePath& out_path,
                            PendingOutput::InputAtPath input_at_path, const Progress& progress,
                            const FileCodec& codec)
{
    auto input = File::open_for_reading(in_path);
    if (!input)
        return result_input_unopenable;
    // Progress is counted as the engine takes the pieces, on the caller's thread.
    ReadAhead read_pieces(reader_of(*input), file_pipeline_shape, input->size());
    const Reader reader =
        reporting_progress([&read_pieces](std::span<std::uint8_t> buffer) { return read_pieces.read(buffer); },
                           progress, progress ? input->size().value_or(0) : 0);
    auto output = PendingOutput::begin(out_path, *input, input_at_path);
    if (!output)
        return result_output_failed;
    WriteBehind write_pieces(writer_of(*output), file_pipeline_shape);
    const Writer writer = [&write_pieces](std::span<const std::uint8_t> data) { return write_pieces.write(data); };
    // Any early return from here on leaves the output uncommitted.
    if (const std::int32_t code = codec(reader, writer); code != result_success)
        return code;
    if (!write_pieces.finish())
        return result_output_failed;
    input->close(); // a replaced input must be closed before its name can be taken
    return output->commit() ? result_success : result_output_failed;
}

} // namespace sorvane
