/*
 * Keeps one AES-GCM key and runs each whole message through the kernels bound at Init, which also
 * fill the key's hash table; Scrub, called by Init and the destructor, wipes both. Crypt serves
 * Seal and Open alike: it derives J0 from the IV, hashes the padded AAD, runs counter mode from
 * inc32(J0) while the kernel hashes the ciphertext, and handles a trailing partial block itself.
 * It then hashes the bit lengths and encrypts the hash under J0 to form the tag, which Open
 * compares in constant time.
 */
#include "gcm.h"

#include "constant_time.h"
#include "engine_errors.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstring>

namespace {

void store_be64(std::uint8_t* p, std::uint64_t v)
{
    // i counts down while v shifts right, so p[0] gets the most significant byte and p[7] the
    // lowest.
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v);
}

// The length block that ends every GHASH input: both lengths in bits.
void length_block(std::uint8_t block[16], std::uint64_t first_bytes, std::uint64_t second_bytes)
{
    store_be64(block, first_bytes * 8);
    store_be64(block + 8, second_bytes * 8);
}

// SP 800-38D limits a message to 2^39 - 256 bits.
constexpr std::uint64_t max_text_bytes = (std::uint64_t{1} << 36) - 32;

} // namespace

TCE_gcm::~TCE_gcm() { Scrub(); }

void TCE_gcm::Init(const void* key, std::uint32_t size_in_bits)
{
    // Wiping first means a rejected size leaves the object unkeyed, not holding the previous key.
    Scrub();
    if (size_in_bits != 128 && size_in_bits != 192 && size_in_bits != 256)
        throw ECE_cipher("Invalid key size");
    // size_in_bits / 32 is the key length in 32-bit words: 4, 6 or 8.
    key_.rounds = sorvane::aes::expand_key(static_cast<const std::uint8_t*>(key), size_in_bits / 32, key_.round_keys);
    // Binding here means a later select_crypto_path leaves this key alone; the hash table is in
    // these kernels' layout only.
    kernels_ = &sorvane::gcm::active_kernels();
    kernels_->prepare(key_);
}

void TCE_gcm::Scrub()
{
    sorvane::secure_zero(&key_, sizeof key_);
    kernels_ = nullptr;
}

bool TCE_gcm::KeyIsZero() const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&key_);
    return kernels_ == nullptr && std::all_of(bytes, bytes + sizeof key_, [](std::uint8_t b) { return b == 0; });
}

void TCE_gcm::RequireKey() const
{
    if (!kernels_)
        throw ECE_blockcipher("Cipher not initialized");
}

void TCE_gcm::HashPadded(std::uint8_t state[16], std::span<const std::uint8_t> data) const
{
    const std::size_t whole = data.size() / 16;
    kernels_->ghash(key_, state, data.data(), whole);
    // A trailing partial block is zero-padded. For example, 20 bytes give one whole block, then 4
    // data bytes followed by 12 zeros.
    if (const std::size_t rest = data.size() % 16) {
        std::uint8_t block[16] = {};
        std::memcpy(block, data.data() + 16 * whole, rest);
        kernels_->ghash(key_, state, block, 1);
    }
}

void TCE_gcm::Crypt(Direction direction, std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad,
                    std::span<const std::uint8_t> in, std::uint8_t* out, std::uint8_t tag[tag_bytes])
{
    RequireKey();
    if (iv.empty())
        throw ECE_cipher("Invalid IV size");
    if (in.size() > max_text_bytes)
        throw ECE_cipher("Message too long");

    // J0: a 96-bit IV gets the counter 1 appended; any other is hashed with its length.
    std::uint8_t first_counter[16] = {};
    if (iv.size() == 12) {
        std::memcpy(first_counter, iv.data(), 12);
        first_counter[15] = 1;
    } else {
        // For a 16-byte IV, J0 is the GHASH of the IV, followed by a block of 64 zero bits and the
        // bit length 128.
        HashPadded(first_counter, iv);
        std::uint8_t lengths[16];
        length_block(lengths, 0, iv.size());
        kernels_->ghash(key_, first_counter, lengths, 1);
    }

    std::uint8_t counter[16], state[16] = {}, scratch_state[16];
    std::memcpy(counter, first_counter, 16);
    // Data starts at inc32(J0), which keeps J0 for masking the tag.
    sorvane::gcm::increment32(counter);
    HashPadded(state, aad);

    const std::size_t whole = in.size() / 16;
    const auto crypt_blocks = direction == Direction::seal ? kernels_->seal : kernels_->open;
    crypt_blocks(key_, counter, state, in.data(), out, whole);
    if (const std::size_t rest = in.size() % 16) {
        // The partial last block: plain CTR on a padded copy, then the ciphertext's
        // padded form into the hash.
        std::uint8_t block[16] = {};
        std::memcpy(block, in.data() + 16 * whole, rest);
        if (direction == Direction::open)
            kernels_->ghash(key_, state, block, 1);
        // The hash of this padded block goes to the discarded scratch_state, because its padding
        // turns into keystream.
        kernels_->seal(key_, counter, scratch_state, block, block, 1);
        std::memcpy(out + 16 * whole, block, rest);
        if (direction == Direction::seal) {
            // The bytes after rest are now keystream, so they are cleared before the ciphertext
            // block is hashed.
            std::memset(block + rest, 0, 16 - rest);
            kernels_->ghash(key_, state, block, 1);
        }
        sorvane::secure_zero(block, sizeof block);
    }

    std::uint8_t lengths[16];
    length_block(lengths, aad.size(), in.size());
    kernels_->ghash(key_, state, lengths, 1);
    // The tag masks the hash with the encryption of J0.
    kernels_->seal(key_, first_counter, scratch_state, state, tag, 1);
    sorvane::secure_zero(counter, sizeof counter);
    sorvane::secure_zero(state, sizeof state);
}

void TCE_gcm::Seal(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad,
                   std::span<const std::uint8_t> plain, std::uint8_t* out, std::uint8_t tag[tag_bytes])
{
    Crypt(Direction::seal, iv, aad, plain, out, tag);
}

bool TCE_gcm::Open(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad,
                   std::span<const std::uint8_t> cipher, std::uint8_t* out, std::span<const std::uint8_t> tag)
{
    if (tag.size() < min_tag_bytes || tag.size() > tag_bytes)
        throw ECE_cipher("Invalid tag size");
    std::uint8_t expected[tag_bytes];
    Crypt(Direction::open, iv, aad, cipher, out, expected);
    // Constant time: the tag comes with the message, so an attacker chooses it and
    // must not learn from the time how many of its bytes are right.
    const bool authentic = sorvane::constant_time_equal(std::span(expected, tag.size()), tag);
    sorvane::secure_zero(expected, sizeof expected);
    if (!authentic) {
        sorvane::secure_zero(out, cipher.size());
        return false;
    }
    return true;
}
