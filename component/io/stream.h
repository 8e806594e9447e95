#pragma once
// A stream is a pair of functions, so that files, pipes, memory and the pipeline's stages
// all serve the codecs alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace sorvane::io {

// Fills as much of `buffer` as it can and returns the count; 0 only at the end of the
// input, std::nullopt when reading failed.
using Reader = std::function<std::optional<std::size_t>(std::span<std::uint8_t> buffer)>;
// Takes all of `data`, or returns false.
using Writer = std::function<bool(std::span<const std::uint8_t> data)>;

// A reader over bytes in memory.
Reader memory_reader(std::span<const std::uint8_t> bytes);
// Gives `already_read` first, then what `rest` reads: for a stream whose first bytes
// were taken to recognise the format and cannot be read again.
Reader prefixed_reader(std::vector<std::uint8_t> already_read, Reader rest);

} // namespace sorvane::io
