#include "chacha20_poly1305.h"

#include "chacha20.h"
#include "engine_errors.h"
#include "little_endian.h"
#include "poly1305.h"
#include "secure_zero.h"

namespace sorvane::chacha20_poly1305 {
namespace {

// The tag over aad and ciphertext, each padded to 16 bytes, then both lengths, under
// the one-time key made from the first key-stream block.
void compute_tag(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                 std::span<const std::uint8_t> aad, std::span<const std::uint8_t> cipher, std::uint8_t tag[tag_bytes])
{
    std::uint8_t one_time_key[poly1305::key_bytes] = {};
    chacha20::xor_stream(key, nonce, 0, one_time_key, one_time_key);
    poly1305::Poly1305 mac(one_time_key);
    secure_zero(one_time_key, sizeof one_time_key);

    static constexpr std::uint8_t zeros[16] = {};
    mac.update(aad);
    mac.update(std::span(zeros).first((16 - aad.size() % 16) % 16));
    mac.update(cipher);
    mac.update(std::span(zeros).first((16 - cipher.size() % 16) % 16));
    std::uint8_t lengths[16];
    store64_le(lengths, aad.size());
    store64_le(lengths + 8, cipher.size());
    mac.update(lengths);
    mac.finish(tag);
}

bool equal_in_constant_time(const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < size; ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}

} // namespace

void seal(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
          std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain, std::uint8_t* out,
          std::uint8_t tag[tag_bytes])
{
    chacha20::xor_stream(key, nonce, 1, plain, out);
    compute_tag(key, nonce, aad, {out, plain.size()}, tag);
}

bool open(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
          std::span<const std::uint8_t> aad, std::span<const std::uint8_t> cipher, std::uint8_t* out,
          std::span<const std::uint8_t> tag)
{
    std::uint8_t expected[tag_bytes];
    compute_tag(key, nonce, aad, cipher, expected);
    const bool authentic = tag.size() == tag_bytes && equal_in_constant_time(expected, tag.data(), tag_bytes);
    secure_zero(expected, sizeof expected);
    if (!authentic)
        return false;
    chacha20::xor_stream(key, nonce, 1, cipher, out);
    return true;
}

} // namespace sorvane::chacha20_poly1305
