/*
 * Helpers for the format-2 tests: text as bytes, repeatable data, encryption at the cheap cost,
 * and decryption from memory that records every released byte along with the status.
 */
#include "format2_fixture.h"

#include <gtest/gtest.h>

namespace sorvane::test {

Bytes utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes pattern_data(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    // Seed 1 gives 1, 72, 143, and so on; the i >> 9 term shifts each 512-byte run.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 71 + (i >> 9));
    return data;
}

Bytes sealed_with(const std::string& key, const Bytes& plain)
{
    Bytes sealed;
    EXPECT_EQ(format2::encrypt_buffer(utf8(key), cheap_kdf, plain, sealed), format2::Status::ok);
    return sealed;
}

Opened open_with(const std::string& key, const Bytes& sealed)
{
    Opened opened{};
    // The writer appends each released piece and always reports success.
    opened.status = format2::decrypt(utf8(key), io::memory_reader(sealed), [&](std::span<const std::uint8_t> data) {
        opened.released.insert(opened.released.end(), data.begin(), data.end());
        return true;
    });
    return opened;
}

} // namespace sorvane::test
