#pragma once
#include <cstddef>

namespace sorvane::io {

// Files are processed in steps of this many bytes through one fixed block area, so
// memory stays constant whatever the file's length. A multiple of 16 keeps the CBC
// chain whole across steps; larger steps than 4 KiB cut per-call overhead.
inline constexpr std::size_t file_block_size = 64 * 1024;

} // namespace sorvane::io
