#pragma once
#include <cstdint>
#include <cstddef>

namespace sorvane {

// Which implementation runs the AES block transform, GCM and the SHA-256 compression.
// The hardware path uses AES-NI and SHA-NI where the CPU has them; both paths give
// identical results, so the choice only affects speed.
enum class CryptoPath { portable, hardware };

bool aes_hardware_available() noexcept;
bool sha256_hardware_available() noexcept;
// GCM's hardware path needs both AES-NI and carry-less multiplication.
bool gcm_hardware_available() noexcept;

// The path chosen at start-up is hardware whenever the CPU offers it. Tests and
// benchmarks switch paths to run the same vectors on both.
CryptoPath active_crypto_path() noexcept;
void select_crypto_path(CryptoPath path) noexcept;

// Names the kernels in use, e.g. "AES-NI + SHA-NI", for benchmarks and --version.
const char* crypto_path_description() noexcept;

} // namespace sorvane
