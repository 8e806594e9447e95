#include "constant_time.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using namespace std::literals;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A wrong verdict here would let a forged tag or a wrong key through.
TEST(ConstantTimeEqual, VerdictMatchesByteEquality)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"0123456789abcdef", "0123456789abcdef", true},
        {"0123456789abcdef", "X123456789abcdef", false}, // first byte
        {"0123456789abcdef", "0123456789abcdeX", false}, // last byte
        {"\x80"sv, "\x00"sv, false}, // top bit alone
        {"\x01"sv, "\x00"sv, false}, // low bit alone
        {"abc", "abcd", false}, // a prefix is not equal
        {"", "a", false},
    };
    for (const auto& c : cases) {
        const auto a = bytes_of(c.a), b = bytes_of(c.b);
        EXPECT_EQ(sorvane::constant_time_equal(a, b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

} // namespace
