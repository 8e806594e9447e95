#include "system_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A generator that failed silently would leave the buffer as it was or repeat itself.
TEST(SystemRandom, FillsEveryByteWithFreshValues)
{
    std::vector<std::uint8_t> first(1 << 20, 0), second(1 << 20, 0);
    sorvane::fill_system_random(first);
    sorvane::fill_system_random(second);
    EXPECT_NE(first, second);
    for (std::size_t at = 0; at < first.size(); at += 64) {
        const auto begin = first.begin() + static_cast<std::ptrdiff_t>(at);
        ASSERT_FALSE(std::all_of(begin, begin + 64, [](std::uint8_t b) { return b == 0; }))
            << "64 zero bytes at " << at;
    }
    std::vector<std::uint8_t> empty;
    EXPECT_NO_THROW(sorvane::fill_system_random(empty));
}

} // namespace
