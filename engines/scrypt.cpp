// scrypt as RFC 7914 defines it: PBKDF2-HMAC-SHA-256 around ROMix, whose BlockMix is
// built on the Salsa20/8 core. The blocks are handled as little-endian 32-bit words.
#include "engine_errors.h"
#include "kdf.h"
#include "secure_zero.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace sorvane {
namespace {

// One Salsa20 block is 16 words, or 64 bytes; a scrypt block of 128·r bytes holds 2r of them.
constexpr std::size_t salsa_words = 16;

// Called only with n of 7, 9, 13 or 18, so neither shift reaches 32.
std::uint32_t rotate(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void quarter_round(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d)
{
    b ^= rotate(a + d, 7);
    c ^= rotate(b + a, 9);
    d ^= rotate(c + b, 13);
    a ^= rotate(d + c, 18);
}

// block = Salsa20/8(block XOR other)
void salsa20_8_xor(std::uint32_t block[salsa_words], const std::uint32_t other[salsa_words])
{
    // `in` keeps the XORed input for the final feed-forward addition.
    std::uint32_t in[salsa_words], x[salsa_words];
    for (std::size_t i = 0; i < salsa_words; ++i)
        x[i] = in[i] = block[i] ^ other[i];
    // Each pass does a column round and then a row round, so stepping by 2 makes four passes and
    // eight rounds.
    for (int round = 0; round < 8; round += 2) {
        quarter_round(x[0], x[4], x[8], x[12]);
        quarter_round(x[5], x[9], x[13], x[1]);
        quarter_round(x[10], x[14], x[2], x[6]);
        quarter_round(x[15], x[3], x[7], x[11]);
        quarter_round(x[0], x[1], x[2], x[3]);
        quarter_round(x[5], x[6], x[7], x[4]);
        quarter_round(x[10], x[11], x[8], x[9]);
        quarter_round(x[15], x[12], x[13], x[14]);
    }
    // Adds the input back word by word, modulo 2^32.
    for (std::size_t i = 0; i < salsa_words; ++i)
        block[i] = x[i] + in[i];
}

// out = BlockMix(in): 2r Salsa20/8 blocks, even results first, then odd ones.
void block_mix(const std::uint32_t* in, std::uint32_t* out, std::uint32_t r)
{
    std::uint32_t x[salsa_words];
    // X starts as the last of the 2r sub-blocks, as BlockMix requires.
    std::memcpy(x, in + (2 * r - 1) * salsa_words, sizeof x);
    for (std::uint32_t i = 0; i < 2 * r; ++i) {
        salsa20_8_xor(x, in + i * salsa_words);
        // Even steps go to the first half and odd steps to the second. With r = 2, steps 0, 1, 2
        // and 3 land in slots 0, 2, 1 and 3.
        std::memcpy(out + (i / 2 + (i % 2) * r) * salsa_words, x, sizeof x);
    }
    secure_zero(x, sizeof x);
}

std::uint64_t integerify(const std::uint32_t* x, std::uint32_t r)
{
    const std::uint32_t* last = x + (2 * r - 1) * salsa_words;
    // Takes the first two words of the last 64-byte sub-block as a 64-bit value, low word first.
    return std::uint64_t{last[0]} | std::uint64_t{last[1]} << 32;
}

// B = ROMix(B) with the scratch vector v of N blocks and a work area of two blocks.
void ro_mix(std::uint8_t* b, std::uint32_t r, std::uint64_t n, std::uint32_t* v, std::uint32_t* work)
{
    // 128·r bytes make 32·r words.
    const std::size_t words = 32 * std::size_t{r};
    std::uint32_t* x = work;
    std::uint32_t* y = work + words;
    // Loads the bytes as little-endian words.
    for (std::size_t i = 0; i < words; ++i)
        x[i] = std::uint32_t{b[4 * i]} | std::uint32_t{b[4 * i + 1]} << 8 | std::uint32_t{b[4 * i + 2]} << 16 |
               std::uint32_t{b[4 * i + 3]} << 24;
    // The first pass stores every intermediate X into V, so V is fully rewritten on each call.
    for (std::uint64_t i = 0; i < n; ++i) {
        std::memcpy(v + i * words, x, words * 4);
        block_mix(x, y, r);
        // Swapping the pointers replaces a copy; after an even or odd count, x still names the
        // latest result.
        std::swap(x, y);
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        // Because n is a power of two, masking with n−1 equals taking the value mod n.
        const std::uint32_t* vj = v + (integerify(x, r) & (n - 1)) * words;
        for (std::size_t k = 0; k < words; ++k)
            x[k] ^= vj[k];
        block_mix(x, y, r);
        std::swap(x, y);
    }
    // Writes the result back into B as little-endian bytes.
    for (std::size_t i = 0; i < words; ++i)
        for (int k = 0; k < 4; ++k)
            b[4 * i + k] = static_cast<std::uint8_t>(x[i] >> (8 * k));
}

void require_valid(const ScryptCost& cost, std::size_t derived_size)
{
    // n must be a power of two above 1. When 16·r is below 64, n must also be below 2^(16·r): with
    // r = 1, n may be at most 32768. From r = 4 up, the shift could not be formed, so that test is
    // skipped.
    const bool n_valid = cost.n > 1 && (cost.n & (cost.n - 1)) == 0 &&
                         (16 * std::uint64_t{cost.r} >= 64 || cost.n < (std::uint64_t{1} << (16 * cost.r)));
    if (!n_valid || cost.r == 0 || cost.p == 0 || std::uint64_t{cost.r} * cost.p >= (std::uint64_t{1} << 30) ||
        derived_size == 0 || std::uint64_t{derived_size} > 32 * std::uint64_t{0xFFFFFFFF})
        throw ECE_hash("Invalid scrypt parameters");
}

// Wipes and frees the working memory however the derivation ends.
struct WipedWords {
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t count;
    // The destructor wipes the words however scrypt leaves, including by an exception thrown after
    // this point.
    explicit WipedWords(std::size_t n) : words(new std::uint32_t[n]), count(n) {}
    ~WipedWords() { secure_zero(words.get(), count * sizeof(std::uint32_t)); }
};

} // namespace

std::uint64_t scrypt_memory_bytes(const ScryptCost& cost) noexcept
{
    // Counts V (128·r·n bytes) and B (128·r·p bytes). With r = 8, n = 16384 and p = 1, that is
    // 1024·16385 = 16,778,240 bytes.
    return 128 * std::uint64_t{cost.r} * (cost.n + cost.p);
}

void scrypt(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, const ScryptCost& cost,
            std::span<std::uint8_t> derived)
{
    require_valid(cost, derived.size());
    const std::uint64_t block_words = 32 * std::uint64_t{cost.r};
    const std::uint64_t v_words = block_words * cost.n;
    // The sizes are checked before any allocation, so a product that would wrap std::size_t or
    // uint64 raises bad_alloc instead of allocating a short buffer.
    if (cost.n > std::numeric_limits<std::uint64_t>::max() / block_words ||
        v_words + 2 * block_words > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t) ||
        128 * std::uint64_t{cost.r} * cost.p > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();

    std::vector<std::uint8_t> b(static_cast<std::size_t>(128 * std::uint64_t{cost.r} * cost.p));
    // One V and one work area serve all p blocks, since ro_mix fills V anew each time.
    const WipedWords memory(static_cast<std::size_t>(v_words + 2 * block_words));
    // Expands the password and salt into the p blocks with a single PBKDF2 iteration.
    pbkdf2_hmac_sha256(password, salt, 1, b);
    for (std::uint32_t i = 0; i < cost.p; ++i)
        ro_mix(b.data() + 128 * std::size_t{cost.r} * i, cost.r, cost.n, memory.words.get(),
               memory.words.get() + v_words);
    // The mixed blocks become the salt of the final single-iteration PBKDF2, which fills
    // `derived`.
    pbkdf2_hmac_sha256(password, b, 1, derived);
    secure_zero(b.data(), b.size());
}

} // namespace sorvane
