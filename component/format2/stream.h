#pragma once
// Format-2 encryption and decryption of a stream: an 84-byte header, then the data in
// 64 KiB chunks, each sealed with AES-256-GCM. Memory stays at the key derivation's
// plus two chunks, whatever the length. Decryption hands the writer each chunk only
// after its tag verified, so nothing unauthenticated ever leaves; a writer that must
// release nothing unless the whole input is sound (a file) collects the chunks aside
// and keeps them only when decrypt returns ok.
#include "header.h"
#include "io/stream.h"
#include "status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sorvane::format2 {

// Format 2 reads and writes through the general streams.
using io::Reader;
using io::Writer;

// `key` is the key's bytes (see docs/format.md). Salt and nonce prefix come from the system's
// random generator. Status: ok, parameters_refused, out_of_memory, random_failed,
// read_failed, write_failed, too_long.
Status encrypt(std::span<const std::uint8_t> key, const KdfParams& kdf, const Reader& reader, const Writer& writer);

// The same with a given salt and nonce prefix, for known answers and test vectors.
// A salt must never be used twice with one key.
Status encrypt_with(std::span<const std::uint8_t> key, const KdfParams& kdf,
                    const std::array<std::uint8_t, salt_size>& salt,
                    const std::array<std::uint8_t, nonce_prefix_size>& nonce_prefix, const Reader& reader,
                    const Writer& writer);

// Status: ok, not_format2 (nothing was written, but up to 84 bytes were read: the
// input may be a legacy file; see prefixed_reader),
// unsupported_version, parameters_refused, wrong_key, damaged, out_of_memory,
// read_failed, write_failed. `earlier_key`, when given, is tried when `key` fails the
// key check: the bytes earlier versions derived from a key that is not UTF-8.
Status decrypt(std::span<const std::uint8_t> key, const Reader& reader, const Writer& writer,
               std::span<const std::uint8_t> earlier_key = {});

// Whole buffers. On any status but ok, `out` is left empty.
Status encrypt_buffer(std::span<const std::uint8_t> key, const KdfParams& kdf, std::span<const std::uint8_t> plain,
                      std::vector<std::uint8_t>& out);
Status decrypt_buffer(std::span<const std::uint8_t> key, std::span<const std::uint8_t> sealed,
                      std::vector<std::uint8_t>& out, std::span<const std::uint8_t> earlier_key = {});

} // namespace sorvane::format2
