// CBC encryption and decryption: whole blocks, enough of them for the parallel
// decryption, and a partial last block.
#include "rijndael.h"
#include "secret.h"

#include <cstdint>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        for (const std::uint32_t bits : {128u, 192u, 256u}) {
            std::uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
            std::uint8_t iv[16] = {7};
            std::uint8_t text[16 * 9 + 5] = {42};
            mark_secret(key, sizeof key);
            mark_secret(text, sizeof text);
            TCE_rijndael cipher;
            cipher.Init(key, bits, iv);
            cipher.EncryptCBC(text, text, sizeof text);
            // Decryption takes attacker-chosen ciphertext: secret too, for the worst case.
            mark_secret(text, sizeof text);
            cipher.ResetChain();
            cipher.DecryptCBC(text, text, sizeof text);
        }
    });
}
