// AES key expansion, for the block cipher and for GCM (which also derives its hash key).
#include "gcm.h"
#include "rijndael.h"
#include "secret.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        for (const std::uint32_t bits : {128u, 192u, 256u}) {
            std::uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
            mark_secret(key, sizeof key);
            TCE_rijndael cipher;
            cipher.Init(key, bits, nullptr);
            TCE_gcm gcm;
            gcm.Init(key, bits);
        }
    });
}
