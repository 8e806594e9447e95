// PBKDF2-HMAC-SHA-256 with a secret password, over two output blocks. (scrypt's ROMix
// indexes its memory with password-derived data by design, so it is not checked here.)
#include "kdf.h"
#include "secret.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        std::uint8_t password[24] = {1, 2, 3};
        const std::uint8_t salt[16] = {4};
        std::uint8_t derived[40];
        mark_secret(password, sizeof password);
        sorvane::pbkdf2_hmac_sha256(password, salt, 3, derived);
    });
}
