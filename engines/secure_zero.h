#pragma once
#include <cstddef>

namespace sorvane {

// Zeroes memory in a way the optimiser may not drop, even when the object dies right after.
void secure_zero(void* data, std::size_t size) noexcept;

} // namespace sorvane
