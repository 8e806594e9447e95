#include "chacha20_poly1305.h"

#include "chacha20.h"
#include "chacha20_kernels.h"
#include "constant_time.h"
#include "little_endian.h"
#include "poly1305.h"
#include "secure_zero.h"

#include <cstring>

namespace sorvane::chacha20_poly1305 {
namespace {

using chacha20::MacSide;

// The MAC's key is the first half of key-stream block 0.
void start_mac(poly1305::Core& mac, std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce)
{
    std::uint8_t one_time_key[poly1305::key_bytes] = {};
    chacha20::xor_stream(key, nonce, 0, one_time_key, one_time_key);
    mac.init(one_time_key);
    secure_zero(one_time_key, sizeof one_time_key);
}

// The last 1 to 15 bytes of `data` (none for whole blocks), padded with zeros.
struct PaddedTail {
    explicit PaddedTail(const std::uint8_t* data, std::size_t size) : size(size % 16)
    {
        if (this->size != 0) // an empty span may have no data at all
            std::memcpy(block, data + size - this->size, this->size);
    }
    ~PaddedTail() { secure_zero(block, sizeof block); }
    void absorb_into(poly1305::Core& mac) const
    {
        if (size != 0)
            mac.blocks(block, 1);
    }

    std::uint8_t block[16] = {};
    std::size_t size;
};

void absorb_padded(poly1305::Core& mac, std::span<const std::uint8_t> data)
{
    mac.blocks(data.data(), data.size() / 16);
    PaddedTail(data.data(), data.size()).absorb_into(mac);
}

// Runs the cipher over `in` with the MAC over the ciphertext (padded), then both
// lengths, and writes the tag.
void crypt(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
           std::span<const std::uint8_t> aad, std::span<const std::uint8_t> in, std::uint8_t* out, MacSide side,
           std::uint8_t tag[tag_bytes])
{
    poly1305::Core mac;
    start_mac(mac, key, nonce);
    absorb_padded(mac, aad);
    if (side == MacSide::input) {
        const PaddedTail tail(in.data(), in.size()); // kept before in-place opening overwrites it
        chacha20::xor_stream_absorbing(key, nonce, 1, in, out, mac, side);
        tail.absorb_into(mac);
    } else {
        chacha20::xor_stream_absorbing(key, nonce, 1, in, out, mac, side);
        PaddedTail(out, in.size()).absorb_into(mac);
    }
    std::uint8_t lengths[16];
    store64_le(lengths, aad.size());
    store64_le(lengths + 8, in.size());
    mac.blocks(lengths, 1);
    mac.finish(tag);
}

} // namespace

void seal(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
          std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain, std::uint8_t* out,
          std::uint8_t tag[tag_bytes])
{
    crypt(key, nonce, aad, plain, out, MacSide::output, tag);
}

bool open(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
          std::span<const std::uint8_t> aad, std::span<const std::uint8_t> cipher, std::uint8_t* out,
          std::span<const std::uint8_t> tag)
{
    std::uint8_t expected[tag_bytes];
    crypt(key, nonce, aad, cipher, out, MacSide::input, expected);
    // Constant time: the tag is the attacker's to choose.
    const bool authentic = constant_time_equal(expected, tag);
    secure_zero(expected, sizeof expected);
    if (!authentic)
        secure_zero(out, cipher.size());
    return authentic;
}

} // namespace sorvane::chacha20_poly1305
