#include "secret.h"

#include "crypto_path.h"

#include <valgrind/memcheck.h>

#include <cstdio>
#include <set>
#include <string>

namespace sorvane::constant_time {

void mark_secret(const void* data, std::size_t size) { VALGRIND_MAKE_MEM_UNDEFINED(data, size); }

void mark_public(const void* data, std::size_t size) { VALGRIND_MAKE_MEM_DEFINED(data, size); }

int on_each_crypto_path(const std::function<void()>& check)
{
    // A path the processor (or valgrind's emulated one) lacks falls back to one below;
    // its description says which kernels really run, and each set runs once.
    std::set<std::string> kernels_run;
    for (const CryptoPath path : {CryptoPath::portable, CryptoPath::vector, CryptoPath::hardware}) {
        select_crypto_path(path);
        if (!kernels_run.insert(crypto_path_description()).second)
            continue;
        std::printf("checking %s\n", crypto_path_description());
        std::fflush(stdout);
        check();
    }
    return 0;
}

} // namespace sorvane::constant_time
