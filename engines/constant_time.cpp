#include "constant_time.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
// Outside valgrind the request costs a few instructions; without its header, nothing.
#define VALGRIND_MAKE_MEM_DEFINED(address, size) static_cast<void>(0)
#endif

namespace sorvane {

bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept
{
    if (a.size() != b.size())
        return false;
    std::uint32_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<std::uint32_t>(a[i] ^ b[i]);
    // The empty asm makes the value opaque, so that the optimiser cannot fold the
    // arithmetic below back into a compare and branch.
    asm volatile("" : "+r"(difference));
    // 1 when difference is 0, else 0, without a comparison. Not const: the request
    // below changes what memcheck knows of it in memory.
    std::uint32_t equal = ((difference - 1) >> 8) & 1;
    VALGRIND_MAKE_MEM_DEFINED(&equal, sizeof equal);
    return equal != 0;
}

} // namespace sorvane
