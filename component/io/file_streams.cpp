/*
 * Adapts platform files to the io Reader and Writer function types, optionally reporting read
 * progress against the file's size; start_of_file opens a path and reads the start of the file.
 */
#include "file_streams.h"

#include "filler.h"

namespace sorvane::io {

Reader reader_of(platform::File& input, const Progress& progress)
{
    // The file is captured by reference, so the reader must not outlive it.
    Reader plain = [&input](std::span<std::uint8_t> buffer) { return input.read(buffer.data(), buffer.size()); };
    if (!progress)
        return plain;
    // A file whose size is unknown reports against a total of 0.
    return reporting_progress(std::move(plain), progress, input.size().value_or(0));
}

Reader reporting_progress(Reader reader, const Progress& progress, std::uint64_t total)
{
    if (!progress)
        return reader;
    // mutable because the tally accumulates across calls.
    return
        [reader = std::move(reader), tally = ProgressTally(progress, total)](std::span<std::uint8_t> buffer) mutable {
            const auto got = reader(buffer);
            if (got && !tally.add(*got))
                return std::optional<std::size_t>{}; // cancelled: the work fails as on a read error
            return got;
        };
}

Writer writer_of(platform::PendingOutput& output)
{
    return [&output](std::span<const std::uint8_t> data) { return output.write(data.data(), data.size()); };
}

std::optional<std::vector<std::uint8_t>> start_of_file(const platform::NativePath& path, std::size_t size)
{
    auto input = platform::File::open_for_reading(path);
    if (!input)
        return std::nullopt;
    return read_start(reader_of(*input), size);
}

} // namespace sorvane::io
