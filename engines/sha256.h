#pragma once
#include "hash.h"

#include <cstdint>

// SHA-256 as FIPS 180-4 defines it. Everything the engine absorbs is wiped once it is
// no longer needed: each compressed block, and the whole state after Final.
class TCE_sha256 : public TCE_hash {
public:
    static constexpr std::size_t digest_size = 32;

    TCE_sha256() = default;
    ~TCE_sha256() override;

    std::int32_t Id() const override { return 28; }
    std::string Algorithm() const override { return "SHA256"; }
    std::int32_t HashSize() const override { return 256; }

    // Runs the FIPS 180 examples on an engine of its own.
    static bool SelfCheck();

    void Init() override;
    void Final(std::uint8_t* digest) override;
    void Scrub() override;
    void Update(const void* buffer, std::uint32_t size) override;

    // Feeds each engine its own bytes, as Update on each would. The blocks both have
    // whole are compressed together, their SHA-NI instructions interleaved, in less time
    // than one after the other; the rest goes on alone. The same engine named twice takes its two pieces
    // in order. Raises, and feeds neither, unless both are initialised.
    static void UpdatePair(TCE_sha256& first, const void* first_buffer, std::uint32_t first_size, TCE_sha256& second,
                           const void* second_buffer, std::uint32_t second_size);

    // For tests of the wipe: true when the state holds nothing but zeros.
    bool StateIsZero() const;

private:
    struct Input {
        const std::uint8_t* bytes;
        std::uint32_t size;
        void skip(std::uint32_t count)
        {
            bytes += count;
            size -= count;
        }
    };

    void RequireInitialised() const;
    void CompressBuffer();
    // Update in three steps: count the bits and complete a partly filled block; compress
    // whole blocks straight from the caller's memory; buffer the remainder.
    Input TakeHead(const void* buffer, std::uint32_t size);
    void CompressWholeBlocks(Input& input);
    void KeepTail(const Input& input);

    std::uint32_t bit_count_high_ = 0;
    std::uint32_t bit_count_low_ = 0;
    std::uint32_t buffer_fill_ = 0;
    std::uint32_t hash_[8] = {};
    std::uint8_t buffer_[64] = {};
};
