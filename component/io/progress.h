#pragma once
#include <cstdint>
#include <functional>

namespace sorvane::io {

// Reports how far a file operation has come: bytes done out of total.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

} // namespace sorvane::io
