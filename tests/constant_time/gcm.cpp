// GCM seal and open, with the right tag and a forged one. The verdict of the tag
// comparison is public, and only it.
#include "gcm.h"
#include "secret.h"

#include <cstdint>
#include <cstdlib>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        for (const std::uint32_t bits : {128u, 192u, 256u}) {
            std::uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
            const std::uint8_t iv[12] = {3};
            const std::uint8_t aad[20] = {5};
            std::uint8_t plain[16 * 9 + 5] = {42}, sealed[sizeof plain], opened[sizeof plain];
            std::uint8_t tag[TCE_gcm::tag_bytes];
            mark_secret(key, sizeof key);
            mark_secret(plain, sizeof plain);
            TCE_gcm gcm;
            gcm.Init(key, bits);
            gcm.Seal(iv, aad, plain, sealed, tag);
            // What goes on the wire is public; branching on the verdict is allowed.
            mark_public(sealed, sizeof sealed);
            mark_public(tag, sizeof tag);
            if (!gcm.Open(iv, aad, sealed, opened, tag))
                std::abort();
            tag[0] ^= 1;
            if (gcm.Open(iv, aad, sealed, opened, tag))
                std::abort();
        }
    });
}
