#pragma once
#include "aes_kernels.h"
#include "cipher.h"

// AES (Rijndael with 128-bit blocks). The key size counts bits and only whole bytes
// are taken; a short key is zero-filled to the variant its byte count selects
// (up to 16 bytes AES-128, up to 24 AES-192, else AES-256).
class TCE_rijndael : public TCE_blockcipher128 {
public:
    TCE_rijndael() = default;
    ~TCE_rijndael() override;

    std::int32_t Id() const override { return 9; }
    std::string Algorithm() const override { return "Rijndael"; }
    std::int32_t MaxKeySize() const override { return 256; }

    // Known-answer round trip for a 128-, 192- and 256-bit key.
    static bool SelfCheck();

    void Scrub() override;
    void EncryptECB(const void* in, void* out) override;
    void DecryptECB(const void* in, void* out) override;

    std::uint32_t Rounds() const { return rounds_; }
    // For tests of the wipe: true when no round key survives.
    bool RoundKeysAreZero() const;

protected:
    void ExpandKey(const void* key, std::uint32_t size_in_bits) override;
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) override;
    void DecryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) override;

private:
    std::uint32_t rounds_ = 0;
    alignas(16) sorvane::aes::RoundKeys encryption_keys_ = {};
    alignas(16) sorvane::aes::RoundKeys decryption_keys_ = {};
};
