// HMAC-SHA-256 with a key shorter than a block and one that is hashed first.
#include "hmac_sha256.h"
#include "secret.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        for (const std::size_t key_size : {20u, 100u}) {
            std::uint8_t key[100] = {1, 2, 3};
            std::uint8_t message[150] = {9};
            std::uint8_t mac[TCE_hmac_sha256::mac_size];
            mark_secret(key, sizeof key);
            mark_secret(message, sizeof message);
            TCE_hmac_sha256 hmac;
            hmac.Init(std::span(key, key_size));
            hmac.Update(message);
            hmac.Final(mac);
        }
    });
}
