#pragma once
#include <cstdint>
#include <cstddef>

namespace sorvane {

// Which implementation runs the AES block transform, GCM and the SHA-256 compression.
// The hardware path uses AES-NI and SHA-NI where the CPU has them, the vector path
// SSSE3 byte shuffles for AES; every path gives identical results, so the choice only
// affects speed. A path the CPU lacks falls back to the next one down.
enum class CryptoPath { portable, vector, hardware };

bool aes_hardware_available() noexcept;
bool aes_vector_available() noexcept;
bool sha256_hardware_available() noexcept;
// GCM's hardware path needs both AES-NI and carry-less multiplication.
bool gcm_hardware_available() noexcept;

// The path chosen at start-up is the best the CPU offers. Tests and benchmarks switch
// paths to run the same vectors on each.
CryptoPath active_crypto_path() noexcept;
void select_crypto_path(CryptoPath path) noexcept;

// Names the kernels in use, e.g. "AES-NI + SHA-NI", for benchmarks and --version.
const char* crypto_path_description() noexcept;

} // namespace sorvane
