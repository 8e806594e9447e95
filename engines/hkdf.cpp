/*
 * Derives key material by HKDF: HMAC-SHA-256 of the input under the salt gives a 32-byte
 * pseudorandom key, which keys each expansion block over the previous block, the info and a
 * one-byte counter.
 */
#include "hkdf.h"

#include "engine_errors.h"
#include "hmac_sha256.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace sorvane {

void hkdf_sha256(std::span<const std::uint8_t> ikm, std::span<const std::uint8_t> salt,
                 std::span<const std::uint8_t> info, std::span<std::uint8_t> derived)
{
    if (derived.size() > hkdf_sha256_max_bytes)
        throw ECE_hash("HKDF output too long");
    constexpr std::size_t hash_size = TCE_hmac_sha256::mac_size;

    // HMAC pads a short key with zeros, so an empty salt already acts as 32 zero bytes.
    TCE_hmac_sha256 mac;
    mac.Init(salt);
    mac.Update(ikm);
    std::uint8_t pseudo_random_key[hash_size];
    mac.Final(pseudo_random_key);

    mac.Init(pseudo_random_key);
    secure_zero(pseudo_random_key, sizeof pseudo_random_key);
    std::uint8_t block[hash_size];
    // Final restarts the MAC under the same key, so each round only feeds data; the length cap
    // keeps counter at most 255.
    for (std::size_t done = 0, counter = 1; done < derived.size(); done += hash_size, ++counter) {
        if (done > 0)
            mac.Update(block);
        mac.Update(info);
        const std::uint8_t counter_byte = static_cast<std::uint8_t>(counter);
        mac.Update({&counter_byte, 1});
        mac.Final(block);
        // With 40 bytes asked, the first block is copied whole and only 8 bytes of the second.
        std::memcpy(derived.data() + done, block, std::min(hash_size, derived.size() - done));
    }
    secure_zero(block, sizeof block);
}

} // namespace sorvane
