#pragma once
// Streams over the platform's files.
#include "platform/platform.h"
#include "progress.h"
#include "stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane::io {

// A reader over an open file that reports progress against the file's size, and a
// writer into a pending output.
Reader reader_of(platform::File& input, const Progress& progress = {});
Writer writer_of(platform::PendingOutput& output);
// `reader`, reporting the bytes it gave so far out of `total` after each read; a report
// answered with a stop makes that read fail.
Reader reporting_progress(Reader reader, const Progress& progress, std::uint64_t total);
// Up to `size` bytes from the start of the file at `path`, to tell its format by; empty
// when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> start_of_file(const platform::NativePath& path, std::size_t size);

} // namespace sorvane::io
