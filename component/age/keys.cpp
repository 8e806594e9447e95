/*
 * Converts X25519 keys to and from their Bech32 text and reads key files. Both key kinds decode
 * through decode_key, which checks the prefix and the byte length and wipes its copies. An
 * identity keeps its secret in a heap-held SecretBytes, so moving an Identity never moves the key
 * bytes. The file parsers split the text into non-comment lines, parse each with the key type's
 * parse, and refuse the whole file on any bad line.
 */
#include "keys.h"

#include "bech32.h"
#include "secure_zero.h"
#include "system_random.h"
#include "x25519.h"

#include <algorithm>

namespace sorvane::age {
namespace {

constexpr std::string_view recipient_prefix = "age";
constexpr std::string_view identity_prefix = "age-secret-key-";

// The bytes of a Bech32 string with the given prefix, when they are exactly a key.
// Wipes every copy it makes, since an identity's bytes are secret.
bool decode_key(std::string_view text, std::string_view prefix, std::span<std::uint8_t, key_size> key)
{
    auto decoded = bech32::decode(text, bech32::no_length_limit);
    if (!decoded || decoded->hrp != prefix)
        return false;
    auto bytes = bech32::groups_to_bytes(decoded->groups);
    // The groups carry the secret's bits as well, so they are wiped before the length is checked.
    secure_zero(decoded->groups.data(), decoded->groups.size());
    const bool fits = bytes && bytes->size() == key_size;
    if (fits)
        std::copy(bytes->begin(), bytes->end(), key.begin());
    if (bytes)
        secure_zero(bytes->data(), bytes->size());
    return fits;
}

// Upper case without a branch or table look-up on the (secret) characters.
void to_upper(std::string& text)
{
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        // This is 1 exactly when u is in 'a'..'z', because below 'a' the unsigned subtraction
        // wraps to a large value. Example: 'q' (0x71) gives 1 and becomes 0x51, 'Q', while '1'
        // gives 0 and stays.
        const unsigned lower = static_cast<unsigned>(static_cast<unsigned>(u - 'a') <= unsigned{'z' - 'a'});
        c = static_cast<char>(u - (lower << 5));
    }
}

std::vector<std::string_view> meaningful_lines(std::string_view file_text)
{
    std::vector<std::string_view> lines;
    while (!file_text.empty()) {
        // Without an LF the line runs to the end of the text, and the prefix removal then empties
        // the text so the loop stops.
        const std::size_t end = std::min(file_text.find('\n'), file_text.size());
        std::string_view line = file_text.substr(0, end);
        file_text.remove_prefix(std::min(end + 1, file_text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only empty lines and lines starting with '#' are skipped; a line of spaces is kept, and
        // so it fails to parse.
        if (!line.empty() && line.front() != '#')
            lines.push_back(line);
    }
    return lines;
}

template<class Key>
std::optional<std::vector<Key>> parse_lines(std::string_view file_text)
{
    std::vector<Key> keys;
    for (const std::string_view line : meaningful_lines(file_text)) {
        auto key = Key::parse(line);
        if (!key)
            return std::nullopt;
        keys.push_back(std::move(*key));
    }
    if (keys.empty())
        return std::nullopt;
    return keys;
}

} // namespace

std::optional<Recipient> Recipient::parse(std::string_view text)
{
    std::array<std::uint8_t, key_size> key{};
    if (!decode_key(text, recipient_prefix, key))
        return std::nullopt;
    return Recipient(key);
}

std::string Recipient::text() const
{
    return bech32::encode(recipient_prefix, bech32::bytes_to_groups(public_key_), bech32::no_length_limit);
}

Identity::Identity() : secret_(std::make_unique<SecretBytes>(key_size)) {}

std::optional<Identity> Identity::parse(std::string_view text)
{
    Identity identity;
    // Decodes straight into the wiped secret memory, so the key has no copy outside wiped buffers.
    if (!decode_key(text, identity_prefix, std::span<std::uint8_t, key_size>(identity.secret_->data(), key_size)))
        return std::nullopt;
    return identity;
}

std::optional<Identity> Identity::generate()
{
    Identity identity;
    try {
        fill_system_random(std::span(identity.secret_->data(), key_size));
    } catch (const SystemRandomError&) {
        return std::nullopt;
    }
    return identity;
}

std::string Identity::text() const
{
    auto groups = bech32::bytes_to_groups(secret());
    std::string text = bech32::encode(identity_prefix, groups, bech32::no_length_limit);
    secure_zero(groups.data(), groups.size());
    // Upper-casing after encoding keeps the checksum valid, since Bech32 accepts a string written
    // all in one case.
    to_upper(text);
    return text;
}

Recipient Identity::recipient() const
{
    std::array<std::uint8_t, key_size> public_key{};
    // Derived afresh from the secret on each call; the public key is not stored.
    x25519::public_key(public_key.data(), secret_->data());
    return Recipient(public_key);
}

std::optional<std::vector<Identity>> parse_identities(std::string_view file_text)
{
    return parse_lines<Identity>(file_text);
}

std::optional<std::vector<Recipient>> parse_recipients(std::string_view file_text)
{
    return parse_lines<Recipient>(file_text);
}

} // namespace sorvane::age
