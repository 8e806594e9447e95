/*
 * Derives key material by PBKDF2: each 32-byte output block XORs a chain of HMACs keyed with the
 * password, the first over the salt and the block's big-endian index, each next over the previous
 * one.
 */
#include "engine_errors.h"
#include "hmac_sha256.h"
#include "kdf.h"
#include "secure_zero.h"

#include <algorithm>

namespace sorvane {

void pbkdf2_hmac_sha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> derived)
{
    if (iterations == 0)
        throw ECE_hash("Invalid iteration count");
    TCE_hmac_sha256 prf;
    prf.Init(password);
    std::uint8_t u[TCE_hmac_sha256::mac_size], t[TCE_hmac_sha256::mac_size];
    std::uint32_t block_index = 0;
    for (std::size_t done = 0; done < derived.size(); done += sizeof t) {
        ++block_index;
        const std::uint8_t index_be[4] = {
            static_cast<std::uint8_t>(block_index >> 24), static_cast<std::uint8_t>(block_index >> 16),
            static_cast<std::uint8_t>(block_index >> 8), static_cast<std::uint8_t>(block_index)};
        prf.Update(salt);
        prf.Update(index_be);
        // Final also restarts the MAC under the password, so the next Update begins a fresh
        // message.
        prf.Final(u);
        std::copy(std::begin(u), std::end(u), t);
        for (std::uint32_t i = 1; i < iterations; ++i) {
            prf.Update(u);
            prf.Final(u);
            for (std::size_t j = 0; j < sizeof t; ++j)
                t[j] ^= u[j];
        }
        // With 50 bytes asked, the first block gives all 32 bytes and the second only 18.
        std::copy_n(t, std::min(sizeof t, derived.size() - done), derived.begin() + static_cast<std::ptrdiff_t>(done));
    }
    secure_zero(u, sizeof u);
    secure_zero(t, sizeof t);
}

} // namespace sorvane
