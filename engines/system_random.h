#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>

namespace sorvane {

class SystemRandomError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills `out` from the operating system's cryptographic random generator
// (getrandom on Linux, BCryptGenRandom on Windows). Raises SystemRandomError when the
// generator fails, rather than ever returning predictable bytes.
void fill_system_random(std::span<std::uint8_t> out);

} // namespace sorvane
