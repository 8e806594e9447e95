#include "system_random.h"

#include <cerrno>
#include <sys/random.h>

namespace sorvane {

void fill_system_random(std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        // Blocks only until the kernel's pool is first seeded; a signal may cut a call short.
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw SystemRandomError("the system random generator failed");
        }
        done += static_cast<std::size_t>(got);
    }
}

} // namespace sorvane
