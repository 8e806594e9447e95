#include "crypto_path_fixture.h"

namespace sorvane::test {

std::vector<CryptoPath> available_crypto_paths()
{
    std::vector<CryptoPath> paths{CryptoPath::portable};
    if (aes_hardware_available() || sha256_hardware_available())
        paths.push_back(CryptoPath::hardware);
    return paths;
}

std::string crypto_path_name(const testing::TestParamInfo<CryptoPath>& info)
{
    return info.param == CryptoPath::portable ? "portable" : "hardware";
}

} // namespace sorvane::test
