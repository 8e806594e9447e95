#pragma once
// The header of a format-2 file: what it is, how its key is derived, and the values
// that make it unique. Its byte layout is documented in docs/format.md.
#include "kdf_params.h"
#include "status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

namespace sorvane::format2 {

inline constexpr std::array<std::uint8_t, 8> magic = {'S', 'O', 'R', 'V', 'A', 'N', 'E', 0x1A};

// What each version of the format fixes beyond its header's fields: the plaintext of a
// chunk and the tag that seals it. This build writes the last one listed.
struct VersionParameters {
    std::uint8_t version;
    std::size_t chunk_size;
    std::size_t tag_size;
};
inline constexpr VersionParameters version_parameters[] = {
    {2, 64 * 1024, 16},
};
inline constexpr VersionParameters written_version = version_parameters[std::size(version_parameters) - 1];

inline constexpr std::uint8_t format_version = written_version.version;
inline constexpr std::uint8_t kdf_scrypt = 1;

inline constexpr std::size_t salt_size = 16;
inline constexpr std::size_t nonce_prefix_size = 7;
inline constexpr std::size_t key_check_size = 32;
inline constexpr std::size_t header_checksum_size = 16;
inline constexpr std::size_t header_size = 84;

// Where each field starts; docs/format.md has the same table.
namespace offset {
inline constexpr std::size_t version = 8;
inline constexpr std::size_t kdf = 9;
inline constexpr std::size_t log2_n = 10;
inline constexpr std::size_t r = 11;
inline constexpr std::size_t p = 12;
inline constexpr std::size_t salt = 13;
inline constexpr std::size_t nonce_prefix = salt + salt_size;
inline constexpr std::size_t key_check = nonce_prefix + nonce_prefix_size;
inline constexpr std::size_t checksum = key_check + key_check_size;
static_assert(checksum + header_checksum_size == header_size);
} // namespace offset

inline constexpr std::size_t chunk_size = written_version.chunk_size;
inline constexpr std::size_t tag_size = written_version.tag_size;

struct Header {
    KdfParams kdf;
    std::array<std::uint8_t, salt_size> salt{};
    std::array<std::uint8_t, nonce_prefix_size> nonce_prefix{};
    std::array<std::uint8_t, key_check_size> key_check{};
};

using HeaderBytes = std::array<std::uint8_t, header_size>;

// The header's bytes, ending with their checksum.
HeaderBytes serialise(const Header& header);

// Reads a header from the start of `bytes`, which may be shorter than a header when
// that is all the input had. Checks, in this order: magic (not_format2), version
// (unsupported_version), length and checksum (damaged), key derivation and bounds
// (parameters_refused).
Status parse(std::span<const std::uint8_t> bytes, Header& header);

bool starts_with_magic(std::span<const std::uint8_t> bytes);

} // namespace sorvane::format2
