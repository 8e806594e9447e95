#pragma once
// Helpers shared by the format-2 tests: a cheap key derivation, recognisable data, and
// streams that record what was released.
#include "stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::test {

using Bytes = std::vector<std::uint8_t>;

// The lowest cost the format accepts: a derivation takes about a millisecond.
inline constexpr format2::KdfParams cheap_kdf{10, 1, 1};

Bytes utf8(const std::string& text);
Bytes pattern_data(std::size_t size, std::uint8_t seed = 1);

// Encrypts with the cheap cost; fails the test on any status but ok.
Bytes sealed_with(const std::string& key, const Bytes& plain);

struct Opened {
    format2::Status status;
    Bytes released; // everything decrypt handed to its writer
};
Opened open_with(const std::string& key, const Bytes& sealed);

} // namespace sorvane::test
