/*
 * Computes SHA-256 digests in a streaming engine. Init loads the initial hash words, Update and
 * UpdatePair absorb bytes, and Final pads the message, writes the digest and wipes everything.
 * Each update flows through TakeHead, which counts bits and completes a partly filled 64-byte
 * buffer, then CompressWholeBlocks, which hashes whole blocks straight from the caller's memory,
 * then KeepTail, which stores the rest. Compressing the internal buffer always wipes it, so the
 * bytes past buffer_fill_ stay zero, and Final's padding relies on that. After Final the engine is
 * uninitialised and must be given Init again.
 */
#include "sha256.h"

#include "engine_errors.h"
#include "secure_zero.h"
#include "sha256_constants.h"
#include "sha256_kernels.h"

#include <algorithm>
#include <cstring>

namespace {

void store_be(std::uint8_t* p, std::uint32_t w)
{
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

} // namespace

TCE_sha256::~TCE_sha256()
{
    if (initialised_)
        Scrub();
}

void TCE_sha256::RequireInitialised() const
{
    if (!initialised_)
        throw ECE_hash("Hash not initialized");
}

void TCE_sha256::Init()
{
    // Scrubbing first gives a reused engine zero counts and an empty buffer.
    Scrub();
    std::copy(std::begin(sorvane::sha256::initial_hash), std::end(sorvane::sha256::initial_hash), hash_);
    initialised_ = true;
}

void TCE_sha256::CompressBuffer()
{
    sorvane::sha256::active_compress()(hash_, buffer_, 1);
    buffer_fill_ = 0;
    sorvane::secure_zero(buffer_, sizeof buffer_);
}

TCE_sha256::Input TCE_sha256::TakeHead(const void* buffer, std::uint32_t size)
{
    // The 64-bit bit count is kept as two words: size << 3 feeds the low word, and size >> 29
    // supplies the bits shifted out. For example, size 0x20000000 adds 0 low and 1 high.
    const std::uint32_t added_low = size << 3;
    bit_count_high_ += size >> 29;
    bit_count_low_ += added_low;
    // A low word smaller than what was just added means it wrapped, so one is carried.
    if (bit_count_low_ < added_low)
        ++bit_count_high_;

    Input input{static_cast<const std::uint8_t*>(buffer), size};
    if (buffer_fill_ > 0) {
        const std::uint32_t taken = std::min(64 - buffer_fill_, input.size);
        std::memcpy(buffer_ + buffer_fill_, input.bytes, taken);
        buffer_fill_ += taken;
        input.skip(taken);
        // A block is compressed only when it is full; otherwise the input is now used up and
        // KeepTail keeps nothing.
        if (buffer_fill_ == 64)
            CompressBuffer();
    }
    return input;
}

void TCE_sha256::CompressWholeBlocks(Input& input)
{
    if (const std::uint32_t blocks = input.size / 64) {
        sorvane::sha256::active_compress()(hash_, input.bytes, blocks);
        input.skip(blocks * 64);
    }
}

// Called only once the buffer is empty or the input used up: a remainder is below 64.
void TCE_sha256::KeepTail(const Input& input)
{
    if (input.size > 0) {
        std::memcpy(buffer_, input.bytes, input.size);
        buffer_fill_ = input.size;
    }
}

void TCE_sha256::Update(const void* buffer, std::uint32_t size)
{
    RequireInitialised();
    Input input = TakeHead(buffer, size);
    CompressWholeBlocks(input);
    KeepTail(input);
}

void TCE_sha256::UpdatePair(TCE_sha256& first, const void* first_buffer, std::uint32_t first_size, TCE_sha256& second,
                            const void* second_buffer, std::uint32_t second_size)
{
    first.RequireInitialised();
    second.RequireInitialised();
    // One engine named twice goes through two plain Updates, so a single state absorbs both pieces
    // in order.
    if (&first == &second) {
        first.Update(first_buffer, first_size);
        first.Update(second_buffer, second_size);
        return;
    }
    Input first_input = first.TakeHead(first_buffer, first_size);
    Input second_input = second.TakeHead(second_buffer, second_size);
    // Only blocks that both inputs hold in full go through the pair kernel. With 200 and 130 bytes
    // left, 2 blocks are shared, the first input then compresses one more block alone, and it
    // keeps 8 bytes.
    if (const std::uint32_t shared = std::min(first_input.size, second_input.size) / 64) {
        sorvane::sha256::active_compress_pair()(first.hash_, first_input.bytes, second.hash_, second_input.bytes,
                                                shared);
        first_input.skip(shared * 64);
        second_input.skip(shared * 64);
    }
    first.CompressWholeBlocks(first_input);
    second.CompressWholeBlocks(second_input);
    first.KeepTail(first_input);
    second.KeepTail(second_input);
}

void TCE_sha256::Final(std::uint8_t* digest)
{
    RequireInitialised();
    // buffer_fill_ is below 64 here, and every byte after it is zero, so only the 0x80 marker has
    // to be written.
    buffer_[buffer_fill_] = 0x80;
    // From 56 filled bytes the 8-byte length no longer fits, so the marker block is compressed and
    // the length goes into a fresh, zeroed block.
    if (buffer_fill_ >= 56)
        CompressBuffer();
    // The bit count goes into the last 8 bytes, big-endian, high word first.
    store_be(buffer_ + 56, bit_count_high_);
    store_be(buffer_ + 60, bit_count_low_);
    CompressBuffer();
    for (int i = 0; i < 8; ++i)
        store_be(digest + 4 * i, hash_[i]);
    // Scrub also clears initialised_, so the engine needs Init before it can be used again.
    Scrub();
}

void TCE_sha256::Scrub()
{
    bit_count_high_ = 0;
    bit_count_low_ = 0;
    buffer_fill_ = 0;
    sorvane::secure_zero(buffer_, sizeof buffer_);
    sorvane::secure_zero(hash_, sizeof hash_);
    initialised_ = false;
}

bool TCE_sha256::StateIsZero() const
{
    const auto zero = [](const auto& array) {
        return std::all_of(std::begin(array), std::end(array), [](auto v) { return v == 0; });
    };
    return !initialised_ && bit_count_high_ == 0 && bit_count_low_ == 0 && buffer_fill_ == 0 && zero(hash_) &&
           zero(buffer_);
}

bool TCE_sha256::SelfCheck()
{
    struct Example {
        const char* message;
        std::uint8_t digest[32];
    };
    // FIPS 180-4 examples (NIST "SHA256.pdf" example values).
    static const Example examples[] = {
        {"abc", {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40, 0xde, 0x5d, 0xae, 0x22, 0x23,
                 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17, 0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad}},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         {0x24, 0x8d, 0x6a, 0x61, 0xd2, 0x06, 0x38, 0xb8, 0xe5, 0xc0, 0x26, 0x93, 0x0c, 0x3e, 0x60, 0x39,
          0xa3, 0x3c, 0xe4, 0x59, 0x64, 0xff, 0x21, 0x67, 0xf6, 0xec, 0xed, 0xd4, 0x19, 0xdb, 0x06, 0xc1}},
    };
    TCE_sha256 engine;
    for (const auto& example : examples) {
        std::uint8_t digest[32];
        // Init is needed before each example because the Final before it left the engine scrubbed.
        engine.Init();
        engine.UpdateText(example.message);
        engine.Final(digest);
        if (std::memcmp(digest, example.digest, sizeof digest) != 0)
            return false;
    }
    return true;
}
