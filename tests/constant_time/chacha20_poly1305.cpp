// ChaCha20-Poly1305 seal and open, with the right tag and a forged one, across the
// group sizes of the vector kernels. The verdict of the tag comparison is public.
#include "chacha20_poly1305.h"
#include "secret.h"

#include <cstdint>
#include <cstdlib>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        namespace aead = sorvane::chacha20_poly1305;
        std::uint8_t key[aead::key_bytes] = {1, 2, 3};
        const std::uint8_t nonce[aead::nonce_bytes] = {7};
        const std::uint8_t aad[13] = {5};
        static std::uint8_t plain[64 * 9 + 5] = {42}, sealed[sizeof plain], opened[sizeof plain];
        std::uint8_t tag[aead::tag_bytes];
        mark_secret(key, sizeof key);
        mark_secret(plain, sizeof plain);
        aead::seal(key, nonce, aad, plain, sealed, tag);
        // What goes on the wire is public.
        mark_public(sealed, sizeof sealed);
        mark_public(tag, sizeof tag);
        if (!aead::open(key, nonce, aad, sealed, opened, tag))
            std::abort();
        tag[0] ^= 1;
        if (aead::open(key, nonce, aad, sealed, opened, tag))
            std::abort();
    });
}
