#include "secure_zero.h"

#include <cstring>

namespace sorvane {

void secure_zero(void* data, std::size_t size) noexcept
{
    if (size == 0)
        return;
    std::memset(data, 0, size);
    // The empty asm claims to read the memory, so the stores above must happen.
    asm volatile("" : : "r"(data) : "memory");
}

} // namespace sorvane
