/*
 * Builds the list of crypto paths a parameterized suite runs on, and names each instance. Portable
 * is always listed first; vector or hardware is added when any one of its kernels reports support
 * on this machine.
 */
#include "crypto_path_fixture.h"

#include "chacha20_kernels.h"

namespace sorvane::test {

std::vector<CryptoPath> available_crypto_paths()
{
    std::vector<CryptoPath> paths{CryptoPath::portable};
    if (aes_vector_available() || chacha20::vector_available())
        paths.push_back(CryptoPath::vector);
    if (aes_hardware_available() || sha256_hardware_available() || chacha20::avx2_available())
        paths.push_back(CryptoPath::hardware);
    return paths;
}

std::string crypto_path_name(const testing::TestParamInfo<CryptoPath>& info)
{
    switch (info.param) {
    case CryptoPath::portable: return "portable";
    case CryptoPath::vector: return "vector";
    case CryptoPath::hardware: break;
    }
    return "hardware";
}

} // namespace sorvane::test
