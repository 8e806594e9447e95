/*
 * Fills a buffer from the Windows system-preferred generator through BCryptGenRandom, in chunks
 * that fit its ULONG length, raising SystemRandomError on any failure.
 */
#include "system_random.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>

namespace sorvane {

void fill_system_random(std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        // Caps each request at ULONG_MAX bytes; the loop covers the rest.
        const ULONG step = static_cast<ULONG>(std::min<std::size_t>(out.size() - done, ULONG_MAX));
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out.data() + done, step, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            throw SystemRandomError("the system random generator failed");
        done += step;
    }
}

} // namespace sorvane
