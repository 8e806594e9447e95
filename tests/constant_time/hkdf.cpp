// HKDF-SHA-256 from a secret input key; salt and info are public.
#include "hkdf.h"
#include "secret.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        std::uint8_t ikm[32] = {0x0b, 0x0b};
        const std::uint8_t salt[13] = {1}, info[10] = {2};
        std::uint8_t derived[82];
        mark_secret(ikm, sizeof ikm);
        sorvane::hkdf_sha256(ikm, salt, info, derived);
    });
}
