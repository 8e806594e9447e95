#pragma once
#include "gcm_kernels.h"

#include <cstddef>
#include <cstdint>
#include <span>

// AES-GCM (NIST SP 800-38D) with a 128-, 192- or 256-bit key. Each Seal or Open
// handles one whole message under one IV; the key stays until Scrub or destruction,
// and is wiped then. The crypto path in force at Init serves every message.
class TCE_gcm {
public:
    static constexpr std::size_t tag_bytes = 16;
    static constexpr std::size_t min_tag_bytes = 4;

    TCE_gcm() = default;
    TCE_gcm(const TCE_gcm&) = delete;
    TCE_gcm& operator=(const TCE_gcm&) = delete;
    ~TCE_gcm();

    // Raises ECE_cipher("Invalid key size") for any size but 128, 192 or 256 bits.
    void Init(const void* key, std::uint32_t size_in_bits);
    void Scrub();
    bool Initialised() const { return kernels_ != nullptr; }

    // Encrypts `plain` into `out` (as long; may be the same memory) and writes the
    // 16-byte tag over `aad` and the ciphertext.
    void Seal(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad, std::span<const std::uint8_t> plain,
              std::uint8_t* out, std::uint8_t tag[tag_bytes]);
    // Decrypts into `out` and checks `tag` (4 to 16 bytes: a shorter tag is compared
    // with the start of the full one). On a mismatch `out` is zeroed and false returned,
    // so no unauthenticated plaintext is left behind.
    bool Open(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad, std::span<const std::uint8_t> cipher,
              std::uint8_t* out, std::span<const std::uint8_t> tag);

    // For tests of the wipe: true when no key material survives.
    bool KeyIsZero() const;

private:
    enum class Direction { seal, open };
    void RequireKey() const;
    void Crypt(Direction direction, std::span<const std::uint8_t> iv, std::span<const std::uint8_t> aad,
               std::span<const std::uint8_t> in, std::uint8_t* out, std::uint8_t tag[tag_bytes]);
    void HashPadded(std::uint8_t state[16], std::span<const std::uint8_t> data) const;

    const sorvane::gcm::Kernels* kernels_ = nullptr;
    sorvane::gcm::Key key_ = {};
};
