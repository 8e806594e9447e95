#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The keying lifecycle of any cipher: Init with a key size in bits, use, Scrub.
class TCE_cipher {
public:
    TCE_cipher() = default;
    TCE_cipher(const TCE_cipher&) = delete;
    TCE_cipher& operator=(const TCE_cipher&) = delete;
    virtual ~TCE_cipher() = default;

    virtual std::int32_t Id() const { return -1; }
    virtual std::string Algorithm() const { return {}; }
    virtual std::int32_t MaxKeySize() const { return -1; }
    // Identification is fixed per class; writes are accepted and ignored.
    void SetId(std::int32_t) {}
    void SetAlgorithm(std::string_view) {}
    void SetMaxKeySize(std::int32_t) {}

    // Scrubs a keyed engine first, then checks the size: a rejected Init leaves no key.
    virtual void Init(const void* key, std::uint32_t size_in_bits, const void* initial_vector);
    virtual void Scrub();
    virtual void ResetChain() {}

    bool Initialised() const { return initialised_; }

protected:
    bool initialised_ = false;
};

enum class TCE_ciphermode : std::uint8_t { cmCBC = 0, cmCFB8bit = 1, cmCFBblock = 2, cmOFB = 3, cmCTR = 4 };

// Adds block operations. The base versions do nothing; a concrete cipher supplies them.
class TCE_blockcipher : public TCE_cipher {
public:
    TCE_ciphermode CipherMode = TCE_ciphermode::cmCBC;

    virtual std::int32_t BlockSize() const { return -1; }
    void SetBlockSize(std::int32_t) {}

    virtual void EncryptECB(const void* /*in*/, void* /*out*/) {}
    virtual void DecryptECB(const void* /*in*/, void* /*out*/) {}
    virtual void EncryptCBC(const void* /*in*/, void* /*out*/, std::uint32_t /*size*/) {}
    virtual void DecryptCBC(const void* /*in*/, void* /*out*/, std::uint32_t /*size*/) {}

protected:
    virtual void ExpandKey(const void* /*key*/, std::uint32_t /*size_in_bits*/) {}
};

// CBC for 128-bit blocks around a chaining value that persists from call to call.
// A last partial block is a one-block stream cipher: it is XORed with the encryption
// of the chaining value, the same in both directions, so output length equals input.
class TCE_blockcipher128 : public TCE_blockcipher {
public:
    static constexpr std::size_t block_bytes = 16;

    TCE_blockcipher128();
    ~TCE_blockcipher128() override;

    std::int32_t BlockSize() const override { return 128; }

    // Without an initial vector, the vector is the encryption of a zero block.
    void Init(const void* key, std::uint32_t size_in_bits, const void* initial_vector) override;
    void Scrub() override;
    void ResetChain() override;

    void EncryptCBC(const void* in, void* out, std::uint32_t size) override;
    void DecryptCBC(const void* in, void* out, std::uint32_t size) override;

    // Reads the chaining value.
    void GetIV(void* chaining_value) const;

protected:
    void RequireKey() const;
    // Whole-block CBC with the chaining value; a cipher may supply a faster version.
    virtual void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
    virtual void DecryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

    std::uint8_t initial_vector_[block_bytes];
    std::uint8_t chaining_value_[block_bytes];

private:
    void CipherTail(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
};
