#pragma once
// Decompresses a zlib stream (RFC 1950) of DEFLATE data (RFC 1951), for test vectors
// kept compressed. Not for untrusted input at speed: it decodes bit by bit.
#include <cstdint>
#include <span>
#include <vector>

namespace sorvane::test {

// Raises std::runtime_error for a malformed stream or a wrong Adler-32.
std::vector<std::uint8_t> zlib_inflate(std::span<const std::uint8_t> compressed);

} // namespace sorvane::test
