// SHA-256 over several blocks and a padded last one.
#include "secret.h"
#include "sha256.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        std::uint8_t message[64 * 3 + 55] = {9};
        std::uint8_t digest[TCE_sha256::digest_size];
        mark_secret(message, sizeof message);
        TCE_sha256 hash;
        hash.Init();
        hash.Update(message, sizeof message);
        hash.Final(digest);
    });
}
