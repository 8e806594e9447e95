/*
 * Holds the chosen crypto path in one atomic and, on every call, resolves which AES, GCM and
 * SHA-256 kernels serve it. A kernel counts as available only when the build produced it (a
 * non-null pointer) and the CPU reports the matching feature. AES falls back from AES-NI to
 * vector-permute to portable. GCM and SHA-256 have only hardware and portable forms, so the vector
 * path gets their portable kernels. The description string follows the same choices as the
 * accessors.
 */
#include "crypto_path.h"

#include "aes_kernels.h"
#include "cpu_features.h"
#include "gcm_kernels.h"
#include "sha256_kernels.h"

#include <atomic>

namespace sorvane {
namespace {

// Starting at hardware means each accessor gives the best kernels the build and CPU offer until
// select_crypto_path chooses otherwise.
std::atomic<CryptoPath> selected_path{CryptoPath::hardware};

// Relaxed loads suffice because the path is a lone value that publishes no other data, and it is
// read afresh on every call.
bool hardware_selected() noexcept { return selected_path.load(std::memory_order_relaxed) == CryptoPath::hardware; }
bool portable_selected() noexcept { return selected_path.load(std::memory_order_relaxed) == CryptoPath::portable; }

} // namespace

bool aes_hardware_available() noexcept { return aes::aesni_kernels && cpu_features().aesni; }
bool aes_vector_available() noexcept { return aes::vperm_kernels && cpu_features().ssse3; }
bool sha256_hardware_available() noexcept { return sha256::compress_shani && cpu_features().shani; }
bool gcm_hardware_available() noexcept { return gcm::pclmul_kernels && cpu_features().aesni && cpu_features().pclmul; }

CryptoPath active_crypto_path() noexcept { return selected_path.load(std::memory_order_relaxed); }
void select_crypto_path(CryptoPath path) noexcept { selected_path.store(path, std::memory_order_relaxed); }

const char* crypto_path_description() noexcept
{
    const bool sha = hardware_selected() && sha256_hardware_available();
    if (hardware_selected() && aes_hardware_available())
        return sha ? "AES-NI + SHA-NI" : "AES-NI + portable SHA-256";
    // Reached with hardware selected but no AES-NI, or with vector selected. For example, vector
    // on a CPU with AES-NI and SHA-NI gives "vector-permute AES + portable SHA-256", because sha
    // requires hardware.
    if (!portable_selected() && aes_vector_available())
        return sha ? "vector-permute AES + SHA-NI" : "vector-permute AES + portable SHA-256";
    return sha ? "portable AES + SHA-NI" : "portable AES + portable SHA-256";
}

const aes::Kernels& aes::active_kernels() noexcept
{
    if (hardware_selected() && aes_hardware_available())
        return *aesni_kernels;
    if (!portable_selected() && aes_vector_available())
        return *vperm_kernels;
    return portable_kernels;
}

// The software GCM runs its counter mode on aes::active_kernels(), so without
// carry-less multiplication GCM still gets AES-NI or vector-permute AES.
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
