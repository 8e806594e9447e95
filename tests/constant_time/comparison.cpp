// The comparison of tags and key checks: only its verdict may be public.
#include "constant_time.h"
#include "secret.h"

#include <cstdint>
#include <cstdlib>

using namespace sorvane::constant_time;

int main()
{
    std::uint8_t ours[32] = {1, 2, 3}, stored[32] = {1, 2, 3};
    mark_secret(ours, sizeof ours);
    mark_secret(stored, sizeof stored);
    if (!sorvane::constant_time_equal(ours, stored))
        return EXIT_FAILURE;
    stored[31] ^= 1;
    return sorvane::constant_time_equal(ours, stored) ? EXIT_FAILURE : EXIT_SUCCESS;
}
