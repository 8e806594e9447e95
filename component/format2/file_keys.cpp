#include "file_keys.h"

#include "constant_time.h"
#include "memory_budget.h"
#include "secure_zero.h"

#include <algorithm>

namespace sorvane::format2 {

FileKeys::FileKeys(std::span<const std::uint8_t> key, const std::array<std::uint8_t, salt_size>& salt,
                   const KdfParams& kdf)
{
    // Derivations side by side (a batch's workers) share one ceiling: each waits for
    // its large vector to fit rather than pass it.
    const ScryptCost cost = kdf.cost();
    const MemoryLease memory(kdf_memory_budget(), 128 * std::uint64_t{cost.r} * cost.n);
    scrypt(key, salt, cost, derived_);
}

FileKeys::~FileKeys() { secure_zero(derived_.data(), derived_.size()); }

std::array<std::uint8_t, key_check_size> FileKeys::key_check() const
{
    std::array<std::uint8_t, key_check_size> check;
    std::copy_n(derived_.begin() + cipher_key_size, key_check_size, check.begin());
    return check;
}

bool FileKeys::check_matches(const std::array<std::uint8_t, key_check_size>& stored) const
{
    // Constant time: the stored check comes from the file, which an attacker may write.
    return constant_time_equal(std::span(derived_).subspan(cipher_key_size, key_check_size), stored);
}

} // namespace sorvane::format2
