// X25519: the scalar is secret, and so is the shared secret it makes with a public
// point; the all-zero check reads the secret too.
#include "secret.h"
#include "x25519.h"

#include <cstdint>
#include <cstdlib>

using namespace sorvane::constant_time;

int main()
{
    return on_each_crypto_path([] {
        namespace x = sorvane::x25519;
        std::uint8_t scalar[x::key_bytes] = {0x77, 0x07, 0x6d, 0x0a};
        std::uint8_t peer[x::key_bytes] = {0xde, 0x9e, 0xdb, 0x7d};
        std::uint8_t own_public[x::key_bytes], shared[x::key_bytes];
        mark_secret(scalar, sizeof scalar);
        x::public_key(own_public, scalar);
        x::scalar_mult(shared, scalar, peer);
        bool zero = x::is_all_zero(shared);
        // Whether a share was of small order is what a protocol acts on: public.
        mark_public(&zero, sizeof zero);
        if (zero)
            std::abort();
    });
}
