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
            std::uint8_t text[16 * 9 + 5] = {42};
            std::uint8_t tag[TCE_gcm::tag_bytes];
            mark_secret(key, sizeof key);
            mark_secret(text, sizeof text);
            TCE_gcm gcm;
            gcm.Init(key, bits);
            gcm.Seal(iv, aad, text, text, tag);
            mark_public(text, sizeof text);
            mark_public(tag, sizeof tag);
            // Branching on the verdict is allowed; a wrong one must still be caught.
            if (!gcm.Open(iv, aad, text, text, tag))
                std::abort();
            mark_public(text, sizeof text);
            tag[0] ^= 1;
            if (gcm.Open(iv, aad, text, text, tag))
                std::abort();
        }
    });
}
