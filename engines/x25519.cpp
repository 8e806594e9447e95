/*
 * Binds the X25519 entry points to a field implementation: 51-bit limbs where 128-bit integers
 * exist, otherwise 25-bit limbs.
 */
#include "x25519.h"

#include "x25519_ladder.h"

#if defined(__SIZEOF_INT128__)
#include "field25519_51.h"
#else
#include "field25519_25.h"
#endif

namespace sorvane::x25519 {
namespace {
#if defined(__SIZEOF_INT128__)
using Field = Field51;
#else
using Field = Field25;
#endif
} // namespace

void scalar_mult(std::uint8_t out[key_bytes], const std::uint8_t scalar[key_bytes], const std::uint8_t point[key_bytes])
{
    x25519::scalar_mult<Field>(out, scalar, point);
}

void public_key(std::uint8_t out[key_bytes], const std::uint8_t private_key[key_bytes])
{
    // Only the first byte is set; the rest are zero, giving u = 9 in little-endian order.
    static constexpr std::uint8_t base_point[key_bytes] = {9};
    x25519::scalar_mult<Field>(out, private_key, base_point);
}

bool is_all_zero(const std::uint8_t secret[key_bytes])
{
    std::uint8_t any = 0;
    // ORs every byte with no early exit, so every byte is read whatever its value.
    for (std::size_t i = 0; i < key_bytes; ++i)
        any |= secret[i];
    return any == 0;
}

} // namespace sorvane::x25519
