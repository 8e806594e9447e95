/*
 * Runs age encryption and decryption between byte vectors: memory readers feed the input, and
 * appender writers collect the output.
 */
#include "age_fixture.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

io::Writer appender(std::vector<std::uint8_t>& out)
{
    // The writer holds a reference, so the vector must outlive it; it accepts every write.
    return [&out](std::span<const std::uint8_t> data) {
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
}

} // namespace

Released decrypt_bytes(const age::Keys& keys, std::span<const std::uint8_t> sealed)
{
    Released released{};
    // bytes keeps whatever was released before a failure, so tests can check partial output.
    released.status = age::decrypt(keys, io::memory_reader(sealed), appender(released.bytes));
    return released;
}

std::vector<std::uint8_t> encrypt_to_bytes(std::span<const age::Recipient> recipients, age::Output output,
                                           std::span<const std::uint8_t> plain)
{
    std::vector<std::uint8_t> sealed;
    // EXPECT rather than ASSERT, so a failed encryption still returns what was written.
    EXPECT_EQ(age::encrypt_to(recipients, output, io::memory_reader(plain), appender(sealed)), age::Status::ok);
    return sealed;
}

std::vector<std::uint8_t> encrypt_with_passphrase_bytes(std::string_view passphrase, age::Output output,
                                                        std::span<const std::uint8_t> plain, int work_factor)
{
    std::vector<std::uint8_t> sealed;
    EXPECT_EQ(age::encrypt_with_passphrase(bytes_of(passphrase), output, io::memory_reader(plain), appender(sealed),
                                           work_factor),
              age::Status::ok);
    return sealed;
}

std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

} // namespace sorvane::test
