/*
 * Generates the ChaCha20 key stream one 64-byte block at a time with 32-bit integer arithmetic:
 * key_stream runs the shared rounds on a copy of the state and adds the state back, and
 * xor_blocks_portable XORs that block into the data word by word.
 */
#include "chacha20_kernels.h"

#include "chacha20_rounds.h"
#include "little_endian.h"
#include "secure_zero.h"

#include <bit>

namespace sorvane::chacha20 {
namespace {

struct WordOps {
    static std::uint32_t add(std::uint32_t a, std::uint32_t b) { return a + b; }
    static std::uint32_t xor_(std::uint32_t a, std::uint32_t b) { return a ^ b; }
    template<int bits>
    static std::uint32_t rotl(std::uint32_t x)
    {
        return std::rotl(x, bits);
    }
};

void key_stream(const std::uint32_t state[16], std::uint32_t x[16])
{
    for (int i = 0; i < 16; ++i)
        x[i] = state[i];
    twenty_rounds<WordOps>(x);
    for (int i = 0; i < 16; ++i)
        x[i] += state[i];
}

} // namespace

void xor_blocks_portable(std::uint32_t state[16], const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    std::uint32_t x[16];
    for (; blocks > 0; --blocks, in += block_bytes, out += block_bytes) {
        key_stream(state, x);
        for (int i = 0; i < 16; ++i)
            store32_le(out + 4 * i, load32_le(in + 4 * i) ^ x[i]);
        // The counter wraps modulo 2^32; xor_stream rejects messages long enough to reach that.
        ++state[12];
    }
    secure_zero(x, sizeof x);
}

} // namespace sorvane::chacha20
