#include "crypto_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

// The Win32 test machine boots processor models without AES-NI or without SSSE3 and
// names the path their CPUID must select; elsewhere there is nothing to expect.
TEST(CryptoPath, StartsOnThePathTheProcessorCalls)
{
    std::cout << "crypto path: " << sorvane::crypto_path_description() << '\n';
    const char* expected = std::getenv("SORVANE_EXPECTED_CRYPTO_PATH");
    if (!expected)
        GTEST_SKIP() << "no expected crypto path named";
    EXPECT_STREQ(sorvane::crypto_path_description(), expected);
}

} // namespace
