#pragma once
#include <cstddef>
#include <cstdint>

namespace sorvane::sha256 {

// Compresses `blocks` consecutive 64-byte blocks into the eight hash words.
using CompressFn = void (*)(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

void compress_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
// Null when the build cannot produce SHA-NI code for this target.
extern const CompressFn compress_shani;

CompressFn active_compress() noexcept;

} // namespace sorvane::sha256
