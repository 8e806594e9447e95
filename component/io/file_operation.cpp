#include "file_operation.h"

namespace sorvane::io {

Progress InputReadAhead::noting_cancel(const Progress& progress)
{
    if (!progress)
        return {};
    return [this, progress](std::uint64_t done, std::uint64_t total) {
        if (progress(done, total))
            return true;
        cancelled_ = true;
        return false;
    };
}

InputReadAhead::InputReadAhead(platform::File& file, const Progress& progress)
    : pieces_(reader_of(file), file_pipeline_shape, file.size()),
      reader_(reporting_progress([this](std::span<std::uint8_t> buffer) { return pieces_.read(buffer); },
                                 noting_cancel(progress), progress ? file.size().value_or(0) : 0))
{
}

std::int32_t into_pending_output(platform::File& input, const platform::NativePath& out_path,
                                 platform::PendingOutput::InputAtPath input_at_path,
                                 const std::function<std::int32_t(const Writer& writer)>& work)
{
    auto output = platform::PendingOutput::begin(out_path, input, input_at_path);
    if (!output)
        return result_output_failed;
    WriteBehind pieces(writer_of(*output), file_pipeline_shape);
    const Writer writer = [&pieces](std::span<const std::uint8_t> data) { return pieces.write(data); };
    if (const std::int32_t code = work(writer); code != result_success)
        return code;
    if (!pieces.finish())
        return result_output_failed;
    input.close(); // a replaced input must be closed before its name can be taken
    return output->commit() ? result_success : result_output_failed;
}

std::int32_t run_file_codec(const platform::NativePath& in_path, const platform::NativePath& out_path,
                            platform::PendingOutput::InputAtPath input_at_path, const Progress& progress,
                            const FileCodec& codec)
{
    return from_input(in_path, progress, [&](platform::File& input, const Reader& reader) {
        return into_pending_output(input, out_path, input_at_path,
                                   [&](const Writer& writer) { return codec(reader, writer); });
    });
}

} // namespace sorvane::io
