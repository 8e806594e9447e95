#pragma once
#include <cstdint>
#include <span>

namespace sorvane {

// Compares two byte strings of the same public length in a time that depends on the
// length alone: every byte is read and no branch or address depends on their contents,
// so an attacker who chooses the stored value learns nothing from how long a mismatch
// takes to find. Strings of different lengths are unequal (lengths are public).
// Only the verdict is public: under valgrind's memcheck it is declared defined, so that
// callers may branch on it while their secrets stay marked.
bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept;

} // namespace sorvane
