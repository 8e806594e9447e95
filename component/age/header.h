#pragma once
// The age header: the version line, recipient stanzas, and the MAC line that ends it.
#include "age.h"
#include "buffered_input.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sorvane::age {

inline constexpr std::size_t file_key_size = 16;
inline constexpr std::size_t mac_size = 32;

struct Stanza {
    std::vector<std::string> arguments; // the type first, e.g. "X25519"
    std::vector<std::uint8_t> body;
};

struct Header {
    std::vector<Stanza> stanzas;
    std::string mac_input; // every byte up to and including the MAC line's "---"
    std::array<std::uint8_t, mac_size> mac{};
};

// Reads a header strictly as its grammar says: LF line ends only, arguments of visible
// ASCII separated by single spaces, bodies in canonical unpadded base64 wrapped at 64
// columns and ended by a shorter line. Status: ok, damaged, read_failed.
Status read_header(BufferedInput& input, Header& header);

// The header's text up to and including "---", for these stanzas.
std::string header_text(std::span<const Stanza> stanzas);

// HMAC-SHA-256 of the header under HKDF(file key, "header").
std::array<std::uint8_t, mac_size> header_mac(std::span<const std::uint8_t, file_key_size> file_key,
                                              std::string_view mac_input);

// The whole header, MAC line included, ready to write.
std::string sealed_header(std::span<const Stanza> stanzas, std::span<const std::uint8_t, file_key_size> file_key);

// Compares in constant time: the expected MAC derives from the file key.
bool mac_matches(const Header& header, std::span<const std::uint8_t, file_key_size> file_key);

} // namespace sorvane::age
