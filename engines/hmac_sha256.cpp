/*
 * Computes HMAC-SHA-256: Init turns the key into a zero-padded 64-byte block and keeps it XORed
 * with the inner and outer constants; Restart starts the inner hash with the inner pad, Update
 * feeds it, and Final hashes the outer pad with the inner digest, then restarts so the key serves
 * the next message. Scrub wipes both pads and the inner hash and makes Restart throw until Init is
 * called again.
 */
#include "hmac_sha256.h"

#include "engine_errors.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace {

// TCE_sha256 takes at most 4 GiB - 1 per call.
void update_all(TCE_sha256& hash, std::span<const std::uint8_t> data)
{
    // Pieces of 2^30 bytes stay under the 32-bit size limit of each call.
    constexpr std::size_t step = std::size_t{1} << 30;
    for (std::size_t done = 0; done < data.size(); done += step)
        hash.Update(data.data() + done, static_cast<std::uint32_t>(std::min(step, data.size() - done)));
}

} // namespace

TCE_hmac_sha256::~TCE_hmac_sha256() { Scrub(); }

void TCE_hmac_sha256::Init(std::span<const std::uint8_t> key)
{
    Scrub();
    std::uint8_t block[block_size] = {};
    if (key.size() > block_size) {
        TCE_sha256 hash;
        hash.Init();
        // A key over 64 bytes becomes its 32-byte digest, the rest of the block staying zero.
        update_all(hash, key);
        hash.Final(block);
    } else if (!key.empty()) {
        std::memcpy(block, key.data(), key.size());
    }
    for (std::size_t i = 0; i < block_size; ++i) {
        inner_pad_[i] = block[i] ^ 0x36;
        outer_pad_[i] = block[i] ^ 0x5c;
    }
    sorvane::secure_zero(block, sizeof block);
    keyed_ = true;
    Restart();
}

void TCE_hmac_sha256::Restart()
{
    if (!keyed_)
        throw ECE_hash("Hash not initialized");
    inner_.Init();
    inner_.Update(inner_pad_, block_size);
}

void TCE_hmac_sha256::Update(std::span<const std::uint8_t> data) { update_all(inner_, data); }

void TCE_hmac_sha256::Final(std::uint8_t mac[mac_size])
{
    std::uint8_t inner_digest[mac_size];
    inner_.Final(inner_digest);
    TCE_sha256 outer;
    outer.Init();
    outer.Update(outer_pad_, block_size);
    outer.Update(inner_digest, mac_size);
    outer.Final(mac);
    sorvane::secure_zero(inner_digest, sizeof inner_digest);
    Restart();
}

void TCE_hmac_sha256::Scrub()
{
    sorvane::secure_zero(inner_pad_, sizeof inner_pad_);
    sorvane::secure_zero(outer_pad_, sizeof outer_pad_);
    inner_.Scrub();
    keyed_ = false;
}
