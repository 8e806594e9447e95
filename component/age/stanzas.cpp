/*
 * Builds and opens the recipient stanzas that carry the 16-byte file key. Both stanza types derive
 * a 32-byte wrap key, one from X25519 with HKDF and one from a passphrase with scrypt. Each then
 * seals the file key with ChaCha20-Poly1305 under an all-zero nonce into a 32-byte body.
 * unwrap_file_key first validates every X25519 and scrypt stanza into small records that point at
 * the stanzas' bodies, then tries the passphrase or each identity against them. Those records stay
 * valid only while the stanzas they came from do.
 */
#include "stanzas.h"

#include "chacha20_poly1305.h"
#include "constant_time.h"
#include "format2/memory_budget.h"
#include "hkdf.h"
#include "kdf.h"
#include "secure_zero.h"
#include "system_random.h"
#include "text64.h"
#include "x25519.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace sorvane::age {
namespace {

constexpr std::string_view x25519_type = "X25519";
constexpr std::string_view x25519_info = "age-encryption.org/v1/X25519";
constexpr std::string_view scrypt_type = "scrypt";
constexpr std::string_view scrypt_label = "age-encryption.org/v1/scrypt";
constexpr std::size_t scrypt_salt_size = 16;
// The sealed file key followed by its tag, 32 bytes in all.
constexpr std::size_t wrapped_size = file_key_size + chacha20_poly1305::tag_bytes;
constexpr std::array<std::uint8_t, chacha20_poly1305::nonce_bytes> zero_nonce{};

using WrapKey = std::array<std::uint8_t, chacha20_poly1305::key_bytes>;

// Wipes the wrap key whatever way the scope ends.
struct ScopedWrapKey {
    WrapKey bytes{};
    ScopedWrapKey() = default;
    ScopedWrapKey(const ScopedWrapKey&) = delete;
    ScopedWrapKey& operator=(const ScopedWrapKey&) = delete;
    ~ScopedWrapKey() { secure_zero(bytes.data(), bytes.size()); }
};

std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::uint8_t> wrap(const WrapKey& key, FileKey file_key)
{
    std::vector<std::uint8_t> body(wrapped_size);
    // The ciphertext fills the first 16 bytes and the tag fills the rest.
    chacha20_poly1305::seal(key, zero_nonce, {}, file_key, body.data(), body.data() + file_key_size);
    return body;
}

bool unwrap(const WrapKey& key, const std::vector<std::uint8_t>& body, FileKeyOut file_key)
{
    return chacha20_poly1305::open(key, zero_nonce, {}, std::span(body).first(file_key_size), file_key.data(),
                                   std::span(body).subspan(file_key_size));
}

// The wrap key of X25519: HKDF over the shared secret, salted with share and recipient.
// False for an all-zero shared secret (a share or recipient of small order).
bool x25519_wrap_key(const std::uint8_t secret[x25519::key_bytes], const std::uint8_t point[x25519::key_bytes],
                     std::span<const std::uint8_t, key_size> share, std::span<const std::uint8_t, key_size> recipient,
                     WrapKey& key)
{
    std::array<std::uint8_t, x25519::key_bytes> shared{};
    // On encryption, secret is the ephemeral key and point is the recipient; on decryption, secret
    // is the identity and point is the share. Both give the same shared value.
    x25519::scalar_mult(shared.data(), secret, point);
    // Whether the share was of small order is public; the comparison says only that.
    static constexpr std::array<std::uint8_t, x25519::key_bytes> all_zero{};
    // HKDF still runs when the value is unusable, and both callers then discard the key.
    const bool usable = !constant_time_equal(shared, all_zero);
    // The salt is the 32-byte share followed by the 32-byte recipient public key.
    std::array<std::uint8_t, 2 * key_size> salt{};
    std::copy(share.begin(), share.end(), salt.begin());
    std::copy(recipient.begin(), recipient.end(), salt.begin() + key_size);
    hkdf_sha256(shared, salt, bytes_of(x25519_info), key);
    secure_zero(shared.data(), shared.size());
    return usable;
}

void scrypt_wrap_key(std::span<const std::uint8_t> passphrase, std::span<const std::uint8_t> salt, int work_factor,
                     WrapKey& key)
{
    // The salt scrypt sees is the label followed by the stanza's 16 random bytes.
    std::vector<std::uint8_t> labelled_salt(scrypt_label.begin(), scrypt_label.end());
    labelled_salt.insert(labelled_salt.end(), salt.begin(), salt.end());
    // N is 2 to the power of the work factor, with r 8 and p 1, so scrypt needs 128·r·N bytes.
    // Example: a work factor of 18 takes 2^18 × 1024 bytes, which is 256 MiB.
    const ScryptCost cost{std::uint64_t{1} << work_factor, 8, 1};
    // Derivations side by side share format 2's ceiling rather than each take it.
    const format2::MemoryLease memory(format2::kdf_memory_budget(), 128 * std::uint64_t{cost.r} * cost.n);
    scrypt(passphrase, labelled_salt, cost, key);
}

// The work factor as the grammar has it: digits, no leading zero.
std::optional<int> parse_work_factor(std::string_view text)
{
    // At most two digits keeps from_chars in range and the value below 100; the leading-'0' rule
    // also refuses a lone "0".
    if (text.empty() || text.front() == '0' || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct X25519Stanza {
    std::array<std::uint8_t, key_size> share{};
    // Points into the Stanza this was parsed from, which must outlive this record.
    const std::vector<std::uint8_t>* body = nullptr;
};

struct ScryptStanza {
    std::vector<std::uint8_t> salt;
    int work_factor = 0;
    const std::vector<std::uint8_t>* body = nullptr;
};

std::optional<X25519Stanza> parse_x25519(const Stanza& stanza)
{
    std::vector<std::uint8_t> share;
    // Requires exactly the type and one share argument, a share of 32 bytes, and a body of exactly
    // 32 bytes.
    if (stanza.arguments.size() != 2 || !decode_unpadded(stanza.arguments[1], share) || share.size() != key_size ||
        stanza.body.size() != wrapped_size)
        return std::nullopt;
    X25519Stanza parsed;
    std::copy(share.begin(), share.end(), parsed.share.begin());
    parsed.body = &stanza.body;
    return parsed;
}

std::optional<ScryptStanza> parse_scrypt(const Stanza& stanza)
{
    ScryptStanza parsed;
    if (stanza.arguments.size() != 3 || !decode_unpadded(stanza.arguments[1], parsed.salt) ||
        parsed.salt.size() != scrypt_salt_size || stanza.body.size() != wrapped_size)
        return std::nullopt;
    const auto work_factor = parse_work_factor(stanza.arguments[2]);
    // max_work_factor bounds what the grammar accepts, while max_readable_work_factor applies only
    // when a passphrase is tried.
    if (!work_factor || *work_factor > max_work_factor)
        return std::nullopt;
    parsed.work_factor = *work_factor;
    parsed.body = &stanza.body;
    return parsed;
}

Status unwrap_x25519(const X25519Stanza& stanza, std::span<const Identity> identities, FileKeyOut file_key)
{
    for (const Identity& identity : identities) {
        const Recipient recipient = identity.recipient();
        ScopedWrapKey key;
        // A small-order share fails for every identity alike, so the whole stanza counts as
        // damaged rather than skipped.
        if (!x25519_wrap_key(identity.secret().data(), stanza.share.data(), stanza.share, recipient.public_key(),
                             key.bytes))
            return Status::damaged;
        // An identity whose key does not open the body is not the recipient, so the next identity
        // is tried.
        if (unwrap(key.bytes, *stanza.body, file_key))
            return Status::ok;
    }
    return Status::no_match;
}

Status unwrap_scrypt(const ScryptStanza& stanza, std::optional<std::span<const std::uint8_t>> passphrase,
                     FileKeyOut file_key)
{
    if (!passphrase)
        return Status::no_match;
    // Checked before deriving, so a stanza that costs too much is refused without allocating; a
    // std::bad_alloc during scrypt gives the same status.
    if (stanza.work_factor > max_readable_work_factor)
        return Status::out_of_memory;
    ScopedWrapKey key;
    try {
        scrypt_wrap_key(*passphrase, stanza.salt, stanza.work_factor, key.bytes);
    } catch (const std::bad_alloc&) {
        return Status::out_of_memory;
    }
    // A passphrase that fails to open the body reports no_match, not damaged.
    return unwrap(key.bytes, *stanza.body, file_key) ? Status::ok : Status::no_match;
}

} // namespace

std::optional<Stanza> x25519_stanza(const Recipient& recipient, FileKey file_key)
{
    SecretBytes ephemeral(x25519::key_bytes);
    fill_system_random(std::span(ephemeral.data(), ephemeral.size()));
    std::array<std::uint8_t, key_size> share{};
    x25519::public_key(share.data(), ephemeral.data());
    ScopedWrapKey key;
    // Fails only for a recipient key of small order, which makes the shared secret all zero.
    if (!x25519_wrap_key(ephemeral.data(), recipient.public_key().data(), share, recipient.public_key(), key.bytes))
        return std::nullopt;
    return Stanza{{std::string(x25519_type), encode_unpadded(share)}, wrap(key.bytes, file_key)};
}

Stanza scrypt_stanza(std::span<const std::uint8_t> passphrase, int work_factor, FileKey file_key)
{
    std::array<std::uint8_t, scrypt_salt_size> salt{};
    fill_system_random(salt);
    ScopedWrapKey key;
    scrypt_wrap_key(passphrase, salt, work_factor, key.bytes);
    // The arguments are the type, the unpadded salt and the work factor in decimal, as
    // parse_scrypt expects.
    return Stanza{{std::string(scrypt_type), encode_unpadded(salt), std::to_string(work_factor)},
                  wrap(key.bytes, file_key)};
}

Status unwrap_file_key(std::span<const Stanza> stanzas, const Keys& keys, FileKeyOut file_key)
{
    // Every stanza of a known type is checked before any is tried, so that whether a
    // header is refused does not depend on the keys at hand.
    std::vector<X25519Stanza> x25519_stanzas;
    std::optional<ScryptStanza> scrypt_found;
    for (const Stanza& stanza : stanzas) {
        // front() needs at least one argument, and stanzas from read_header always have one;
        // stanzas of unknown type are ignored.
        const std::string& type = stanza.arguments.front();
        if (type == x25519_type) {
            auto parsed = parse_x25519(stanza);
            if (!parsed)
                return Status::damaged;
            x25519_stanzas.push_back(*parsed);
        } else if (type == scrypt_type) {
            // A passphrase authenticates its sender only when no other stanza could
            // have let someone else write the file.
            scrypt_found = parse_scrypt(stanza);
            // An invalid scrypt stanza, or any scrypt stanza among others, makes the header
            // damaged whatever the keys.
            if (!scrypt_found || stanzas.size() != 1)
                return Status::damaged;
        }
    }
    // A valid scrypt stanza is the only stanza, so the passphrase decides alone.
    if (scrypt_found)
        return unwrap_scrypt(*scrypt_found, keys.passphrase, file_key);
    for (const X25519Stanza& stanza : x25519_stanzas) {
        // Stanzas are tried in header order, and the first result other than no_match is returned.
        if (const Status status = unwrap_x25519(stanza, keys.identities, file_key); status != Status::no_match)
            return status;
    }
    return Status::no_match;
}

} // namespace sorvane::age
