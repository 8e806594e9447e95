#pragma once
// A file turned into another through any codec, the output taking OutPath's place only
// when the codec succeeded: after any failure OutPath holds what it held before. Every
// Vault file member goes through it, whatever the format.
#include "pipeline.h"
#include "platform/platform.h"
#include "result_codes.h"
#include "stream_crypt.h"

#include <cstdint>

namespace sorvane {

// Runs `seal` from the open input into a pending output at `out_path`, which takes the
// path's place only when `seal` succeeded.
template <class Seal>
std::int32_t into_pending_output(platform::File& input, const platform::NativePath& out_path,
                                 platform::PendingOutput::InputAtPath input_at_path, const Seal& seal)
{
    auto output = platform::PendingOutput::begin(out_path, input, input_at_path);
    if (!output)
        return result_output_failed;
    WriteBehind pieces(writer_of(*output), file_pipeline_shape);
    const Writer writer = [&pieces](std::span<const std::uint8_t> data) { return pieces.write(data); };
    if (const std::int32_t code = seal(writer); code != result_success)
        return code;
    if (!pieces.finish())
        return result_output_failed;
    input.close(); // a replaced input must be closed before its name can be taken
    return output->commit() ? result_success : result_output_failed;
}

// Runs `codec` (reader, writer) from the file at `in_path` into one at `out_path`, which
// may be the input itself when `input_at_path` allows it.
template <class Codec>
std::int32_t crypt_file(const platform::NativePath& in_path, const platform::NativePath& out_path,
                        platform::PendingOutput::InputAtPath input_at_path, const Progress& progress,
                        const Codec& codec)
{
    auto input = platform::File::open_for_reading(in_path);
    if (!input)
        return result_input_unopenable;
    // Progress is counted as the engine takes the pieces, on the caller's thread.
    ReadAhead pieces(reader_of(*input), file_pipeline_shape, input->size());
    const Reader reader =
        reporting_progress([&pieces](std::span<std::uint8_t> buffer) { return pieces.read(buffer); }, progress,
                           progress ? input->size().value_or(0) : 0);
    return into_pending_output(*input, out_path, input_at_path,
                               [&](const Writer& writer) { return codec(reader, writer); });
}

} // namespace sorvane
