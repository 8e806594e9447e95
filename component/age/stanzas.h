#pragma once
// The native recipient stanzas: X25519 and scrypt. Each wraps the file key with
// ChaCha20-Poly1305 under a key of its own, with an all-zero nonce.
#include "header.h"
#include "keys.h"

#include <optional>
#include <span>

namespace sorvane::age {

using FileKey = std::span<const std::uint8_t, file_key_size>;
using FileKeyOut = std::span<std::uint8_t, file_key_size>;

// Raise SystemRandomError when the generator fails. x25519_stanza returns nothing for a
// recipient of small order, with which no secret can be shared.
std::optional<Stanza> x25519_stanza(const Recipient& recipient, FileKey file_key);
// Raises std::bad_alloc when scrypt's memory cannot be had.
Stanza scrypt_stanza(std::span<const std::uint8_t> passphrase, int work_factor, FileKey file_key);

// Finds the file key in a header's stanzas. The header is damaged when a stanza of a
// known type is malformed, an scrypt stanza is not alone, a work factor is above
// max_work_factor, or an identity meets a share of small order; stanzas of unknown
// types are passed over. Status: ok, no_match, damaged, out_of_memory.
Status unwrap_file_key(std::span<const Stanza> stanzas, const Keys& keys, FileKeyOut file_key);

} // namespace sorvane::age
