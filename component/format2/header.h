#pragma once
// The header of a format-2 file: what it is, how its key is derived, and the values
// that make it unique. Its byte layout is documented in docs/format.md.
#include "kdf.h"
#include "status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvane::format2 {

inline constexpr std::array<std::uint8_t, 8> magic = {'S', 'O', 'R', 'V', 'A', 'N', 'E', 0x1A};
inline constexpr std::uint8_t format_version = 2;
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

inline constexpr std::size_t chunk_size = 64 * 1024;
inline constexpr std::size_t tag_size = 16;

// scrypt's cost as the header stores it: N = 2^log2_n.
struct KdfParams {
    std::uint8_t log2_n = 0;
    std::uint8_t r = 0;
    std::uint8_t p = 0;

    ScryptCost cost() const { return {std::uint64_t{1} << log2_n, r, p}; }
    friend bool operator==(const KdfParams&, const KdfParams&) = default;
};

// About half a second of one core of the build machine and 64 MiB.
inline constexpr KdfParams default_kdf{16, 8, 2};

// Bounds for writing and reading alike. The ceilings keep any file from becoming a
// memory or time bomb: scrypt's large vector of 128 r N bytes at most 256 MiB (four
// times the default) and N r p at most eight times the default; the floor refuses
// costs too low to mean anything.
inline constexpr unsigned min_log2_n = 10;
inline constexpr std::uint64_t max_kdf_memory = std::uint64_t{256} << 20;
inline constexpr std::uint64_t max_kdf_work = std::uint64_t{1} << 23; // N r p
bool within_bounds(const KdfParams& kdf);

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
