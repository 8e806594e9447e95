#pragma once
// The key derivation's settings: the default and the bounds every reader and writer
// accepts. Everything that names them (the Vault, the control's messages, the
// command line) takes them from here; kdf_params_test checks the texts that cannot.
#include "kdf.h"

#include <cstdint>

namespace sorvane::format2 {

// scrypt's cost as the header stores it: N = 2^log2_n.
struct KdfParams {
    std::uint8_t log2_n = 0;
    std::uint8_t r = 0;
    std::uint8_t p = 0;

    constexpr ScryptCost cost() const { return {std::uint64_t{1} << log2_n, r, p}; }
    // scrypt's large vector, 128 r N bytes, and its work, N r p.
    constexpr std::uint64_t memory() const { return 128 * cost().n * r; }
    constexpr std::uint64_t work() const { return cost().n * r * p; }
    friend bool operator==(const KdfParams&, const KdfParams&) = default;
};

// About half a second of one core of the build machine and 64 MiB.
inline constexpr KdfParams default_kdf{16, 8, 2};

// Bounds for writing and reading alike. The ceilings keep any file from becoming a
// memory or time bomb: scrypt's large vector at most four times the default's (256 MiB)
// and its work at most eight times; the floor refuses costs too low to mean anything.
inline constexpr unsigned min_log2_n = 10;
inline constexpr std::uint64_t max_kdf_memory = 4 * default_kdf.memory();
inline constexpr std::uint64_t max_kdf_work = 8 * default_kdf.work();

constexpr bool within_bounds(const KdfParams& kdf)
{
    if (kdf.log2_n < min_log2_n || kdf.log2_n >= 32 || kdf.r == 0 || kdf.p == 0)
        return false;
    // RFC 7914 asks N < 2^(16 r), which only r = 1 can break within the ceilings.
    if (kdf.log2_n >= 16u * kdf.r)
        return false;
    return kdf.memory() <= max_kdf_memory && kdf.work() <= max_kdf_work;
}

// The highest cost (log2 N) within the bounds at the default r and p: the top of the
// range a caller may choose, whose bottom is min_log2_n.
constexpr unsigned max_log2_n()
{
    KdfParams kdf = default_kdf;
    while (within_bounds({static_cast<std::uint8_t>(kdf.log2_n + 1), kdf.r, kdf.p}))
        ++kdf.log2_n;
    return kdf.log2_n;
}

static_assert(max_kdf_memory == std::uint64_t{256} << 20 && max_log2_n() == 18);

} // namespace sorvane::format2
