#pragma once
// Runs age's encrypt and decrypt over bytes in memory and keeps what they release.
#include "age.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::test {

struct Released {
    age::Status status;
    std::vector<std::uint8_t> bytes; // everything the writer was given
};

Released decrypt_bytes(const age::Keys& keys, std::span<const std::uint8_t> sealed);
std::vector<std::uint8_t> encrypt_to_bytes(std::span<const age::Recipient> recipients, age::Output output,
                                           std::span<const std::uint8_t> plain);
std::vector<std::uint8_t> encrypt_with_passphrase_bytes(std::string_view passphrase, age::Output output,
                                                        std::span<const std::uint8_t> plain, int work_factor);

std::span<const std::uint8_t> bytes_of(std::string_view text);
std::vector<std::uint8_t> pattern(std::size_t size);

} // namespace sorvane::test
