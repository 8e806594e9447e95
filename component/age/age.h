#pragma once
// age v1 (age-encryption.org/v1): encryption to X25519 recipients or with a passphrase
// (scrypt), binary or in ASCII armor, and decryption of both. Portable: it touches no
// file. Memory stays constant in the input's length (scrypt's aside): the payload goes
// through in 64 KiB chunks, and decryption hands the writer each chunk only after its
// tag verified; a writer that must release nothing unless the whole input is sound (a
// file) collects the chunks aside and keeps them only when decrypt returns ok.
#include "io/stream.h"
#include "keys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sorvane::age {

enum class Status {
    ok,
    not_age, // neither age's first line nor the armor's: try the other formats
    no_match, // no identity opens a stanza, or the passphrase is wrong: a wrong key
    damaged, // the header, its MAC, the armor or a chunk is malformed or fails
    out_of_memory, // the scrypt work factor needs more than the memory ceiling
    random_failed, // the system random generator failed (encryption only)
    read_failed, // the input could not be read
    write_failed, // the output did not take the data
    parameters_refused // encryption only: no recipient, or a work factor outside 1 to 18
};

// A sentence a person can act on.
std::string_view status_text(Status status);

// scrypt's work factor (log2 N, r = 8, p = 1). We write age's default; reading takes up
// to the format-2 memory ceiling (256 MiB: 18), refuses 19 to 22 as out_of_memory and
// anything above as a damaged header.
inline constexpr int default_work_factor = 18;
inline constexpr int max_readable_work_factor = 18;
inline constexpr int max_work_factor = 22;

struct Output {
    bool armor = false; // the PEM form, "-----BEGIN AGE ENCRYPTED FILE-----", LF line ends
};

// The file key and nonces come from the system random generator.
// Status: ok, parameters_refused (no recipient), random_failed, read_failed, write_failed.
Status encrypt_to(std::span<const Recipient> recipients, Output output, const io::Reader& reader,
                  const io::Writer& writer);

// Status: ok, parameters_refused (work factor outside 1 to 18), out_of_memory,
// random_failed, read_failed, write_failed.
Status encrypt_with_passphrase(std::span<const std::uint8_t> passphrase, Output output, const io::Reader& reader,
                               const io::Writer& writer, int work_factor = default_work_factor);

// What decrypt may try: each identity against each X25519 stanza, and the passphrase
// against an scrypt stanza.
struct Keys {
    std::span<const Identity> identities;
    std::optional<std::span<const std::uint8_t>> passphrase;
};

// How many bytes recognition looks at: a caller that peeks at an input's start to tell
// the format reads this many (or all there is, when less).
inline constexpr std::size_t start_size = 64;

// True when `first_bytes` (the first start_size bytes of an input, or all of a shorter
// one) open an age file: "age-encryption.org/" or, after optional white space, the
// armor's "-----BEGIN AGE ENCRYPTED FILE-----".
bool is_age_start(std::span<const std::uint8_t> first_bytes);

// Status: ok, not_age (nothing was written, and up to start_size bytes were read; see
// io::prefixed_reader), no_match, damaged, out_of_memory, read_failed, write_failed.
// Binary and armored input are both read, told apart by their start.
Status decrypt(const Keys& keys, const io::Reader& reader, const io::Writer& writer);

} // namespace sorvane::age
