/*
 * Implements format-2 stream encryption and decryption. encrypt draws a fresh salt and nonce
 * prefix for encrypt_with, which derives the file keys, writes the serialised header and seals the
 * input chunk by chunk. decrypt reads and parses the header, derives keys (trying earlier_key when
 * key fails the check) and opens chunks in order. Both chunk loops read one byte past a full chunk
 * to learn whether it is last, and carry that byte into the next chunk. The buffer forms run the
 * same streams into a vector reserved to its final size.
 */
#include "stream.h"

#include "chunk_cipher.h"
#include "engine_errors.h"
#include "file_keys.h"
#include "io/filler.h"
#include "secret_bytes.h"
#include "secure_zero.h"
#include "system_random.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace sorvane::format2 {
namespace {

// The chunk index reaches the cipher as 32 bits, so indexes 0 to 2^32 - 1 are all a stream may
// number.
constexpr std::uint64_t max_chunks = std::uint64_t{1} << 32;

Status seal_stream(const FileKeys& keys, const HeaderBytes& header, const Reader& reader, const Writer& writer)
{
    if (!writer(header))
        return Status::write_failed;
    ChunkCipher cipher(keys, header);
    io::Filler filler(reader);
    // One byte beyond the chunk tells whether more follows, and so whether this chunk is last.
    SecretBytes plain(chunk_size + 1);
    std::vector<std::uint8_t> sealed(chunk_size + tag_size);
    std::size_t held = 0;
    for (std::uint64_t index = 0;; ++index) {
        const auto got = filler.fill(std::span(plain.data(), plain.size()).subspan(held));
        if (!got)
            return Status::read_failed;
        held += *got;
        // A buffer left short by the fill means the input ended. Example: 65536 bytes fill 65536,
        // which is at most chunk_size, so there is one last chunk. 65537 bytes seal 65536 as not
        // last and carry 1 byte into a last chunk of 1. An empty input still seals one empty last
        // chunk.
        const bool last = held <= chunk_size;
        const std::size_t body = last ? held : chunk_size;
        // Checked before the cast, so the index never wraps to 0.
        if (index >= max_chunks)
            return Status::too_long;
        cipher.seal(static_cast<std::uint32_t>(index), last, std::span(plain.data(), body), sealed.data());
        if (!writer(std::span(sealed.data(), body + tag_size)))
            return Status::write_failed;
        if (last)
            return Status::ok;
        // The byte read beyond this chunk becomes the first byte of the next.
        plain.data()[0] = plain.data()[chunk_size];
        held = 1;
    }
}

Status open_stream(const FileKeys& keys, const HeaderBytes& header, io::Filler& filler, const Writer& writer)
{
    ChunkCipher cipher(keys, header);
    // One byte beyond a sealed chunk decides whether it is last, as in seal_stream.
    std::vector<std::uint8_t> sealed(chunk_size + tag_size + 1);
    SecretBytes plain(chunk_size);
    std::size_t held = 0;
    for (std::uint64_t index = 0;; ++index) {
        const auto got = filler.fill(std::span(sealed).subspan(held));
        if (!got)
            return Status::read_failed;
        held += *got;
        // Example: 65552 bytes after the header (one chunk plus tag) form one last chunk. 65553
        // bytes form a full chunk and a last one of 1 byte, which the body < tag_size check
        // refuses.
        const bool last = held <= chunk_size + tag_size;
        const std::size_t body = last ? held : chunk_size + tag_size;
        // A last chunk shorter than a tag cannot hold one, and an index past 2^32 - 1 could not
        // have been sealed; both mean data is missing or left over.
        if (body < tag_size || index >= max_chunks)
            return Status::damaged;
        if (!cipher.open(static_cast<std::uint32_t>(index), last, std::span(sealed).first(body), plain.data()))
            return Status::damaged;
        if (!writer(std::span(plain.data(), body - tag_size)))
            return Status::write_failed;
        if (last)
            return Status::ok;
        sealed[0] = sealed[chunk_size + tag_size];
        held = 1;
    }
}

} // namespace

Status encrypt_with(std::span<const std::uint8_t> key, const KdfParams& kdf,
                    const std::array<std::uint8_t, salt_size>& salt,
                    const std::array<std::uint8_t, nonce_prefix_size>& nonce_prefix, const Reader& reader,
                    const Writer& writer)
{
    // Refused before the costly key derivation is started.
    if (!within_bounds(kdf))
        return Status::parameters_refused;
    try {
        const FileKeys keys(key, salt, kdf);
        const Header header{kdf, salt, nonce_prefix, keys.key_check()};
        return seal_stream(keys, serialise(header), reader, writer);
    } catch (const std::bad_alloc&) {
        return Status::out_of_memory;
    } catch (const ECE_hash&) { // a cost scrypt refuses
        return Status::parameters_refused;
    }
}

Status encrypt(std::span<const std::uint8_t> key, const KdfParams& kdf, const Reader& reader, const Writer& writer)
{
    std::array<std::uint8_t, salt_size> salt;
    std::array<std::uint8_t, nonce_prefix_size> nonce_prefix;
    try {
        // A new salt for every file, so that one key is never used twice with one salt.
        fill_system_random(salt);
        fill_system_random(nonce_prefix);
    } catch (const SystemRandomError&) {
        return Status::random_failed;
    }
    return encrypt_with(key, kdf, salt, nonce_prefix, reader, writer);
}

Status decrypt(std::span<const std::uint8_t> key, const Reader& reader, const Writer& writer,
               std::span<const std::uint8_t> earlier_key)
{
    io::Filler filler(reader);
    // Up to header_size bytes. A shorter count still goes to parse, which tells a short
    // non-format-2 input from a cut header.
    HeaderBytes header_bytes{};
    const auto got = filler.fill(header_bytes);
    if (!got)
        return Status::read_failed;
    Header header;
    if (const Status status = parse(std::span(header_bytes).first(*got), header); status != Status::ok)
        return status;
    try {
        const FileKeys keys(key, header.salt, header.kdf);
        // The key check is decided before any chunk is opened, so a wrong key writes nothing.
        if (keys.check_matches(header.key_check))
            return open_stream(keys, header_bytes, filler, writer);
        if (earlier_key.empty())
            return Status::wrong_key;
        // A second full key derivation, paid only when key failed and an earlier key was given.
        const FileKeys earlier_keys(earlier_key, header.salt, header.kdf);
        if (!earlier_keys.check_matches(header.key_check))
            return Status::wrong_key;
        return open_stream(earlier_keys, header_bytes, filler, writer);
    } catch (const std::bad_alloc&) {
        return Status::out_of_memory;
    } catch (const ECE_hash&) { // a cost scrypt refuses
        return Status::parameters_refused;
    }
}

namespace {

// Collects a whole result, reserving its final size first so that no copy of it is
// left behind in memory released by a reallocation; wiped unless kept.
Status collect(std::size_t expected_size, std::vector<std::uint8_t>& out,
               const std::function<Status(const Writer&)>& operation)
{
    std::vector<std::uint8_t> collected;
    collected.reserve(expected_size);
    const Status status = operation([&](std::span<const std::uint8_t> data) {
        // A write that would outgrow the reserved capacity is refused, so insert never
        // reallocates; the operation then ends with write_failed.
        if (data.size() > collected.capacity() - collected.size())
            return false;
        collected.insert(collected.end(), data.begin(), data.end());
        return true;
    });
    if (status == Status::ok) {
        // The old contents are wiped before the swap hands them to collected, which frees them on
        // return.
        secure_zero(out.data(), out.size());
        out.swap(collected);
    } else {
        // Partial output is wiped and out left empty.
        secure_zero(collected.data(), collected.size());
        secure_zero(out.data(), out.size());
        out.clear();
    }
    return status;
}

} // namespace

Status encrypt_buffer(std::span<const std::uint8_t> key, const KdfParams& kdf, std::span<const std::uint8_t> plain,
                      std::vector<std::uint8_t>& out)
{
    // The + 1 covers the last chunk, which even empty input has; the count is an upper bound.
    // Example: 65537 bytes give 2 chunks, so 84 + 65537 + 32 = 65653 bytes reserved.
    const std::size_t chunks = plain.size() / chunk_size + 1;
    return collect(header_size + plain.size() + chunks * tag_size, out,
                   [&](const Writer& writer) { return encrypt(key, kdf, io::memory_reader(plain), writer); });
}

Status decrypt_buffer(std::span<const std::uint8_t> key, std::span<const std::uint8_t> sealed,
                      std::vector<std::uint8_t>& out, std::span<const std::uint8_t> earlier_key)
{
    // The sealed size bounds the plaintext, which is smaller by the header and every tag.
    return collect(sealed.size(), out,
                   [&](const Writer& writer) { return decrypt(key, io::memory_reader(sealed), writer, earlier_key); });
}

} // namespace sorvane::format2
