#pragma once
// X25519 identities (secret keys) and recipients (public keys) in age's Bech32 text:
// "AGE-SECRET-KEY-1..." and "age1...".
#include "secret_bytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::age {

inline constexpr std::size_t key_size = 32;

class Recipient {
public:
    explicit Recipient(const std::array<std::uint8_t, key_size>& public_key) : public_key_(public_key) {}

    // Empty unless `text` is a whole "age1..." string, all lower or all upper case.
    static std::optional<Recipient> parse(std::string_view text);
    std::string text() const; // lower case, as age writes it
    const std::array<std::uint8_t, key_size>& public_key() const { return public_key_; }

    friend bool operator==(const Recipient&, const Recipient&) = default;

private:
    std::array<std::uint8_t, key_size> public_key_;
};

// Move-only: the secret lives in wiped memory and is never copied.
class Identity {
public:
    // Empty unless `text` is a whole "AGE-SECRET-KEY-1..." string.
    static std::optional<Identity> parse(std::string_view text);
    // A fresh identity from the system random generator; empty when the generator failed.
    static std::optional<Identity> generate();

    // Upper case, as age-keygen writes it. Secret: the caller wipes it (WipeOnExit).
    std::string text() const;
    Recipient recipient() const;
    std::span<const std::uint8_t, key_size> secret() const
    {
        return std::span<const std::uint8_t, key_size>(secret_->data(), key_size);
    }

private:
    Identity();
    std::unique_ptr<SecretBytes> secret_;
};

// An identity file as age-keygen writes it: one identity a line, '#' comments and blank
// lines; CRLF line ends are accepted. Every other line must be an identity, or the whole
// file is refused (empty). A file with no identity at all is refused too.
std::optional<std::vector<Identity>> parse_identities(std::string_view file_text);

// A recipients file as age -R reads it: one recipient a line, '#' comments and blank
// lines. Refused (empty) as parse_identities is.
std::optional<std::vector<Recipient>> parse_recipients(std::string_view file_text);

} // namespace sorvane::age
