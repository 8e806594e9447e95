#include "crypto_path.h"

#include "aes_kernels.h"
#include "cpu_features.h"
#include "gcm_kernels.h"
#include "sha256_kernels.h"

#include <atomic>

namespace sorvane {
namespace {

std::atomic<CryptoPath> selected_path{CryptoPath::hardware};

bool hardware_selected() noexcept { return selected_path.load(std::memory_order_relaxed) == CryptoPath::hardware; }

} // namespace

bool aes_hardware_available() noexcept { return aes::aesni_kernels && cpu_features().aesni; }
bool sha256_hardware_available() noexcept { return sha256::compress_shani && cpu_features().shani; }
bool gcm_hardware_available() noexcept { return gcm::pclmul_kernels && cpu_features().aesni && cpu_features().pclmul; }

CryptoPath active_crypto_path() noexcept { return selected_path.load(std::memory_order_relaxed); }
void select_crypto_path(CryptoPath path) noexcept { selected_path.store(path, std::memory_order_relaxed); }

const char* crypto_path_description() noexcept
{
    const bool aes = hardware_selected() && aes_hardware_available();
    const bool sha = hardware_selected() && sha256_hardware_available();
    if (aes && sha)
        return "AES-NI + SHA-NI";
    if (aes)
        return "AES-NI + portable SHA-256";
    if (sha)
        return "portable AES + SHA-NI";
    return "portable AES + portable SHA-256";
}

const aes::Kernels& aes::active_kernels() noexcept
{
    return hardware_selected() && aes_hardware_available() ? *aesni_kernels : portable_kernels;
}

const gcm::Kernels& gcm::active_kernels() noexcept
{
    return hardware_selected() && gcm_hardware_available() ? *pclmul_kernels : portable_kernels;
}

sha256::CompressFn sha256::active_compress() noexcept
{
    return hardware_selected() && sha256_hardware_available() ? compress_shani : compress_portable;
}

sha256::CompressPairFn sha256::active_compress_pair() noexcept
{
    return hardware_selected() && sha256_hardware_available() ? compress_pair_shani : compress_pair_portable;
}

} // namespace sorvane
