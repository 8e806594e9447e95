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

    // For tests of the wipe: true when the state holds nothing but zeros.
    bool StateIsZero() const;

private:
    void RequireInitialised() const;
    void CompressBuffer();

    std::uint32_t bit_count_high_ = 0;
    std::uint32_t bit_count_low_ = 0;
    std::uint32_t buffer_fill_ = 0;
    std::uint32_t hash_[8] = {};
    std::uint8_t buffer_[64] = {};
};
