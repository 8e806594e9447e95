// SHA-256 compression in plain C++, FIPS 180-4 section 6.2.2.
#include "secure_zero.h"
#include "sha256_constants.h"
#include "sha256_kernels.h"

namespace sorvane::sha256 {
namespace {

// Called with n between 2 and 25 only, so neither shift reaches 32.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
constexpr std::uint32_t big_sigma0(std::uint32_t x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
constexpr std::uint32_t big_sigma1(std::uint32_t x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
constexpr std::uint32_t small_sigma0(std::uint32_t x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
constexpr std::uint32_t small_sigma1(std::uint32_t x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }
constexpr std::uint32_t choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) ^ (~x & z); }
constexpr std::uint32_t majority(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) ^ (x & z) ^ (y & z);
}

std::uint32_t load_be(const std::uint8_t* p)
{
    // Message words are big-endian.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

} // namespace

void compress_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t w[64];
    for (; blocks > 0; --blocks, data += 64) {
        for (int t = 0; t < 16; ++t)
            w[t] = load_be(data + 4 * t);
        // Extends the 16 message words to the 64-word schedule; each word depends on words 2, 7,
        // 15 and 16 places back.
        for (int t = 16; t < 64; ++t)
            w[t] = small_sigma1(w[t - 2]) + w[t - 7] + small_sigma0(w[t - 15]) + w[t - 16];

        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        // Each round shifts the eight working words down one place and computes new values for a
        // and e.
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t t1 = h + big_sigma1(e) + choose(e, f, g) + round_constants[t] + w[t];
            const std::uint32_t t2 = big_sigma0(a) + majority(a, b, c);
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding the working words back into the state after each block chains that block into the
        // next.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
    // The schedule is derived from the message; leave none of it behind.
    secure_zero(w, sizeof w);
}

void compress_pair_portable(std::uint32_t first_state[8], const std::uint8_t* first_data, std::uint32_t second_state[8],
                            const std::uint8_t* second_data, std::size_t blocks)
{
    // Compresses the two streams one after the other; the result matches two separate calls.
    compress_portable(first_state, first_data, blocks);
    compress_portable(second_state, second_data, blocks);
}

} // namespace sorvane::sha256
