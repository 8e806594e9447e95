#pragma once
// Runs a test once per crypto path this machine has, so every vector meets the
// portable, the vector and the hardware kernels.
#include "crypto_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane::test {

std::vector<CryptoPath> available_crypto_paths();
std::string crypto_path_name(const testing::TestParamInfo<CryptoPath>& info);

class OnEachCryptoPath : public testing::TestWithParam<CryptoPath> {
protected:
    void SetUp() override { select_crypto_path(GetParam()); }
    void TearDown() override { select_crypto_path(CryptoPath::hardware); }
};

} // namespace sorvane::test

#define SORVANE_ON_EACH_CRYPTO_PATH(suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, testing::ValuesIn(sorvane::test::available_crypto_paths()),                 \
                             sorvane::test::crypto_path_name)
