#include "body_cipher.h"

#include "constant_time.h"
#include "secure_zero.h"

namespace sorvane::legacy {

BodyCipher::~BodyCipher() { secure_zero(check_.data(), check_.size()); }

bool BodyCipher::matches(std::span<const std::uint8_t> stored) const
{
    // Constant time: the stored check is the file's, which an attacker may write, and
    // ours is derived from the key.
    return stored.size() == check_.size() && constant_time_equal(stored, check_);
}

} // namespace sorvane::legacy
