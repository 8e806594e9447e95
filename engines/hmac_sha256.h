#pragma once
#include "sha256.h"

#include <cstddef>
#include <cstdint>
#include <span>

// HMAC-SHA-256 (RFC 2104, FIPS 198-1). The padded key blocks are kept for reuse
// until Scrub or destruction, and wiped then.
class TCE_hmac_sha256 {
public:
    static constexpr std::size_t mac_size = TCE_sha256::digest_size;

    TCE_hmac_sha256() = default;
    TCE_hmac_sha256(const TCE_hmac_sha256&) = delete;
    TCE_hmac_sha256& operator=(const TCE_hmac_sha256&) = delete;
    ~TCE_hmac_sha256();

    // Keys the MAC and starts a message; a key longer than a block is hashed first.
    void Init(std::span<const std::uint8_t> key);
    // Starts another message under the same key.
    void Restart();
    void Update(std::span<const std::uint8_t> data);
    // Writes the MAC and starts another message under the same key.
    void Final(std::uint8_t mac[mac_size]);
    void Scrub();

private:
    static constexpr std::size_t block_size = 64;
    std::uint8_t inner_pad_[block_size] = {};
    std::uint8_t outer_pad_[block_size] = {};
    TCE_sha256 inner_;
    bool keyed_ = false;
};
