#pragma once
// The legacy format, written: the 32-byte key check (the key's digest, CBC-encrypted
// from the initial vector), then the body, CBC-encrypted as one chain that starts again
// at the initial vector, nothing padded: exactly 32 + L bytes. LegacyReader reads it.
#include "cipher_setup.h"
#include "io/stream.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane::legacy {

// The cipher keyed for one output, and the key check it starts with.
class LegacyEncryptor {
public:
    // `key` is the key's 8-bit form, which must not be empty.
    explicit LegacyEncryptor(std::u16string_view key);
    LegacyEncryptor(const LegacyEncryptor&) = delete;
    LegacyEncryptor& operator=(const LegacyEncryptor&) = delete;
    ~LegacyEncryptor();

    std::span<const std::uint8_t> key_check() const { return check_; }
    // The body's next bytes, `in` into `out` (the same size; they may be the same bytes).
    // Every call but the last must take whole 16-byte blocks, or the chain breaks.
    void encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

private:
    TCE_rijndael cipher_;
    KeyDigest check_{};
};

// From `reader` to `writer`, with the key's 8-bit form (which must not be empty): 0,
// -1 when reading failed, -2 when writing failed.
std::int32_t encrypt(std::u16string_view key, const io::Reader& reader, const io::Writer& writer);

} // namespace sorvane::legacy
