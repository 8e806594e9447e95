#include "crypto_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

// Names the path this processor got before any test runs, at the head of the log,
// where a log cut short for a passing run still shows it.
class ReportCryptoPath : public testing::Environment {
public:
    void SetUp() override { std::cout << "crypto path: " << sorvane::crypto_path_description() << std::endl; }
};
testing::Environment* const report_crypto_path = testing::AddGlobalTestEnvironment(new ReportCryptoPath);

// The Win32 test machine boots processor models without AES-NI or without SSSE3 and
// names the path their CPUID must select; elsewhere there is nothing to expect.
TEST(CryptoPath, StartsOnThePathTheProcessorCalls)
{
    const char* expected = std::getenv("SORVANE_EXPECTED_CRYPTO_PATH");
    if (!expected)
        GTEST_SKIP() << "no expected crypto path named";
    EXPECT_STREQ(sorvane::crypto_path_description(), expected);
}

} // namespace
