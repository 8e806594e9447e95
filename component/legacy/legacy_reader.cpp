/*
 * Reads a legacy stream through one Filler: check_key must consume the key check first, then read
 * and copy_to share block_, where whole blocks are decrypted in place and the bytes from taken_ up
 * to held_ are handed out.
 */
#include "legacy_reader.h"

#include "io/file_block.h"
#include "result_codes.h"

#include <algorithm>
#include <cstring>

namespace sorvane {

LegacyReader::LegacyReader(std::u16string_view key, io::Reader input)
    : input_(std::move(input)), cipher_(key), block_(io::file_block_size)
{
}

std::int32_t LegacyReader::check_key()
{
    KeyDigest stored{};
    // A short key check still yields a count, which narrows the span that matches compares, so it
    // ends as -3 rather than a read error.
    const auto got = filler_.fill(stored);
    if (!got)
        return result_input_unopenable;
    return cipher_.matches(std::span(stored.data(), *got)) ? result_success : result_key_check_mismatch;
}

bool LegacyReader::refill()
{
    const auto got = filler_.fill(std::span(block_.data(), block_.size()));
    if (!got)
        return false;
    const std::span body(block_.data(), *got);
    cipher_.decrypt(body, body);
    held_ = *got;
    taken_ = 0;
    return true;
}

std::optional<std::size_t> LegacyReader::read(std::span<std::uint8_t> buffer)
{
    // At the end of input refill leaves held_ at 0, so count is 0, which a Reader takes as the
    // end.
    if (taken_ == held_ && !refill())
        return std::nullopt;
    const std::size_t count = std::min(buffer.size(), held_ - taken_);
    std::memcpy(buffer.data(), block_.data() + taken_, count);
    taken_ += count;
    return count;
}

std::int32_t LegacyReader::copy_to(const io::Writer& writer)
{
    for (;;) {
        // Bytes an earlier read left in block_ are written first; another block is decrypted only
        // once taken_ reaches held_.
        if (taken_ == held_ && !refill())
            return result_input_unopenable;
        if (held_ == 0)
            return result_success;
        if (!writer(std::span(block_.data() + taken_, held_ - taken_)))
            return result_output_failed;
        taken_ = held_;
    }
}

} // namespace sorvane
