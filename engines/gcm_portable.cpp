// GCM for any CPU. GHASH multiplies bit by bit as SP 800-38D Algorithm 1 describes,
// with masks instead of branches so that its time does not depend on the data.
#include "gcm_kernels.h"

#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace sorvane::gcm {
namespace {

// A field element as two big-endian halves: the first bit of the block is the
// coefficient of x^0 and sits in the top bit of `high`.
struct Element {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

std::uint64_t load_be64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

void store_be64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v);
}

Element load_element(const std::uint8_t* p) { return {load_be64(p), load_be64(p + 8)}; }

void store_element(std::uint8_t* p, const Element& e)
{
    store_be64(p, e.high);
    store_be64(p + 8, e.low);
}

Element multiply(const Element& x, const Element& y)
{
    Element z, v = y;
    for (int i = 0; i < 128; ++i) {
        const std::uint64_t word = i < 64 ? x.high : x.low;
        const std::uint64_t take = 0 - ((word >> (63 - i % 64)) & 1);
        z.high ^= v.high & take;
        z.low ^= v.low & take;
        // v times x: a shift towards higher powers, reduced by x^128 = x^7 + x^2 + x + 1.
        const std::uint64_t reduce = 0 - (v.low & 1);
        v.low = (v.low >> 1) | (v.high << 63);
        v.high = (v.high >> 1) ^ (0xE100000000000000ULL & reduce);
    }
    return z;
}

void absorb(Element& x, const Element& h, const std::uint8_t* block)
{
    const Element b = load_element(block);
    x.high ^= b.high;
    x.low ^= b.low;
    x = multiply(x, h);
}

// The AES kernels of the active path, so that GCM without carry-less multiplication
// still runs AES-NI or vector-permute AES where the processor has them.
void prepare(Key& key)
{
    const std::uint8_t zero[16] = {};
    aes::active_kernels().encrypt_block(key.round_keys, key.rounds, zero, key.hash_table[0]);
}

void ghash(const Key& key, std::uint8_t state[16], const std::uint8_t* data, std::size_t blocks)
{
    const Element h = load_element(key.hash_table[0]);
    Element x = load_element(state);
    for (std::size_t b = 0; b < blocks; ++b)
        absorb(x, h, data + 16 * b);
    store_element(state, x);
}

// The counter blocks of a batch go to the AES kernels together, so that kernels which
// encrypt several blocks at once (bitsliced, pipelined AES-NI) can.
template <bool HashOutput>
void ctr(const Key& key, std::uint8_t counter[16], std::uint8_t state[16], const std::uint8_t* in, std::uint8_t* out,
         std::size_t blocks)
{
    constexpr std::size_t batch = 32;
    const aes::Kernels& aes = aes::active_kernels();
    const Element h = load_element(key.hash_table[0]);
    Element x = load_element(state);
    std::uint8_t keystream[16 * batch];
    for (std::size_t done = 0; done < blocks; done += batch) {
        const std::size_t count = std::min(batch, blocks - done);
        for (std::size_t b = 0; b < count; ++b) {
            std::memcpy(keystream + 16 * b, counter, 16);
            increment32(counter);
        }
        aes.encrypt_blocks(key.round_keys, key.rounds, keystream, keystream, count);
        for (std::size_t b = 0; b < count; ++b, in += 16, out += 16) {
            if (!HashOutput)
                absorb(x, h, in);
            for (int i = 0; i < 16; ++i)
                out[i] = in[i] ^ keystream[16 * b + i];
            if (HashOutput)
                absorb(x, h, out);
        }
    }
    store_element(state, x);
    secure_zero(keystream, sizeof keystream);
}

} // namespace

const Kernels portable_kernels{prepare, ghash, ctr<true>, ctr<false>};

} // namespace sorvane::gcm
