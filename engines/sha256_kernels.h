#pragma once
#include <cstddef>
#include <cstdint>

namespace sorvane::sha256 {

// Compresses `blocks` consecutive 64-byte blocks into the eight hash words.
using CompressFn = void (*)(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
// Compresses `blocks` blocks of each of two independent messages: the same work as two
// CompressFn calls, done at once so that the two streams overlap.
using CompressPairFn = void (*)(std::uint32_t first_state[8], const std::uint8_t* first_data,
                                std::uint32_t second_state[8], const std::uint8_t* second_data, std::size_t blocks);

void compress_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
// Two serial compressions: the portable code has no latency chain to hide.
void compress_pair_portable(std::uint32_t first_state[8], const std::uint8_t* first_data, std::uint32_t second_state[8],
                            const std::uint8_t* second_data, std::size_t blocks);
// Null when the build cannot produce SHA-NI code for this target.
extern const CompressFn compress_shani;
extern const CompressPairFn compress_pair_shani;

CompressFn active_compress() noexcept;
CompressPairFn active_compress_pair() noexcept;

} // namespace sorvane::sha256
