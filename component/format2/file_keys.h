#pragma once
#include "header.h"

#include <array>
#include <cstdint>
#include <span>

namespace sorvane::format2 {

// scrypt(key, salt, N, r, p) gives 64 bytes: the first 32 are the AES-256 file key,
// the last 32 the key check stored in the header. Wiped on destruction.
class FileKeys {
public:
    static constexpr std::size_t cipher_key_size = 32;

    // `key` is the key's bytes. Raises std::bad_alloc when scrypt's memory
    // cannot be had.
    FileKeys(std::span<const std::uint8_t> key, const std::array<std::uint8_t, salt_size>& salt, const KdfParams& kdf);
    FileKeys(const FileKeys&) = delete;
    FileKeys& operator=(const FileKeys&) = delete;
    ~FileKeys();

    const std::uint8_t* cipher_key() const { return derived_.data(); }
    std::array<std::uint8_t, key_check_size> key_check() const;
    // Compares every byte, so the time says nothing of where a difference lies.
    bool check_matches(const std::array<std::uint8_t, key_check_size>& stored) const;

private:
    std::array<std::uint8_t, cipher_key_size + key_check_size> derived_{};
};

} // namespace sorvane::format2
