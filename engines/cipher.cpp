/*
 * Implements the keying lifecycle and CBC mode: Init checks the key size and marks the engine
 * keyed, the 128-bit Init then expands the key, sets the initial vector and copies it into the
 * chaining value, which each CBC call reads and updates. Whole blocks go through the overridable
 * block routines and any remainder through CipherTail. Scrub refills both vectors with 0xFF and
 * clears the keyed flag, after which EncryptCBC, DecryptCBC, ResetChain and GetIV throw.
 */
#include "cipher.h"

#include "engine_errors.h"
#include "secure_zero.h"

#include <cstring>

void TCE_cipher::Init(const void*, std::uint32_t size_in_bits, const void*)
{
    if (initialised_)
        Scrub();
    // For example, 256 passes when MaxKeySize is at least 256, while 0 or 130 (not a multiple of
    // 4) throw, after any old key was already scrubbed above.
    if (size_in_bits == 0 || size_in_bits % 4 != 0 || size_in_bits > static_cast<std::uint32_t>(MaxKeySize()))
        throw ECE_cipher("Invalid key size");
    initialised_ = true;
}

void TCE_cipher::Scrub() { initialised_ = false; }

TCE_blockcipher128::TCE_blockcipher128()
{
    std::memset(initial_vector_, 0xFF, block_bytes);
    std::memset(chaining_value_, 0xFF, block_bytes);
}

TCE_blockcipher128::~TCE_blockcipher128()
{
    if (initialised_)
        TCE_blockcipher128::Scrub();
}

void TCE_blockcipher128::Init(const void* key, std::uint32_t size_in_bits, const void* initial_vector)
{
    TCE_cipher::Init(key, size_in_bits, initial_vector);
    ExpandKey(key, size_in_bits);
    if (initial_vector) {
        std::memcpy(initial_vector_, initial_vector, block_bytes);
    } else {
        std::memset(initial_vector_, 0, block_bytes);
        // The vector is derived with the new key, so ExpandKey must run first.
        EncryptECB(initial_vector_, initial_vector_);
    }
    ResetChain();
}

void TCE_blockcipher128::Scrub()
{
    // 0xFF rather than zero: a scrubbed vector is never mistaken for a derived one.
    std::memset(initial_vector_, 0xFF, block_bytes);
    std::memset(chaining_value_, 0xFF, block_bytes);
    // The empty asm takes both buffers and clobbers memory, so the compiler cannot drop the fills
    // as dead stores.
    asm volatile("" : : "r"(initial_vector_), "r"(chaining_value_) : "memory");
    TCE_blockcipher::Scrub();
}

void TCE_blockcipher128::RequireKey() const
{
    if (!initialised_)
        throw ECE_blockcipher("Cipher not initialized");
}

void TCE_blockcipher128::ResetChain()
{
    RequireKey();
    std::memcpy(chaining_value_, initial_vector_, block_bytes);
}

void TCE_blockcipher128::GetIV(void* chaining_value) const
{
    RequireKey();
    std::memcpy(chaining_value, chaining_value_, block_bytes);
}

void TCE_blockcipher128::EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b, in += block_bytes, out += block_bytes) {
        // memmove because in and out may be the same buffer.
        std::memmove(out, in, block_bytes);
        for (std::size_t i = 0; i < block_bytes; ++i)
            out[i] ^= chaining_value_[i];
        EncryptECB(out, out);
        std::memcpy(chaining_value_, out, block_bytes);
    }
}

void TCE_blockcipher128::DecryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks)
{
    std::uint8_t cipher_block[block_bytes];
    for (std::size_t b = 0; b < blocks; ++b, in += block_bytes, out += block_bytes) {
        // Saved first: with in equal to out, decrypting overwrites the ciphertext needed as the
        // next chaining value.
        std::memcpy(cipher_block, in, block_bytes);
        DecryptECB(cipher_block, out);
        for (std::size_t i = 0; i < block_bytes; ++i)
            out[i] ^= chaining_value_[i];
        std::memcpy(chaining_value_, cipher_block, block_bytes);
    }
}

void TCE_blockcipher128::CipherTail(const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    // Encrypts the chaining value in place; a 5-byte tail uses only its first 5 bytes, yet the
    // whole encrypted block stays as the chaining value for the next call.
    EncryptECB(chaining_value_, chaining_value_);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = in[i] ^ chaining_value_[i];
}

void TCE_blockcipher128::EncryptCBC(const void* in, void* out, std::uint32_t size)
{
    RequireKey();
    const std::size_t blocks = size / block_bytes;
    auto source = static_cast<const std::uint8_t*>(in);
    auto target = static_cast<std::uint8_t*>(out);
    EncryptBlocksCBC(source, target, blocks);
    if (const std::size_t tail = size % block_bytes)
        CipherTail(source + blocks * block_bytes, target + blocks * block_bytes, tail);
}

void TCE_blockcipher128::DecryptCBC(const void* in, void* out, std::uint32_t size)
{
    RequireKey();
    const std::size_t blocks = size / block_bytes;
    auto source = static_cast<const std::uint8_t*>(in);
    auto target = static_cast<std::uint8_t*>(out);
    DecryptBlocksCBC(source, target, blocks);
    if (const std::size_t tail = size % block_bytes)
        CipherTail(source + blocks * block_bytes, target + blocks * block_bytes, tail);
}
