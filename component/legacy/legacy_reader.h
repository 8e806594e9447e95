#pragma once
// A legacy encrypted stream (see legacy_writer.h) read back as its plaintext, piece by
// piece: decrypted into a file or a pipe, or sealed again in format 2 without the
// plaintext ever being written anywhere first.
#include "body_cipher.h"
#include "io/filler.h"
#include "io/stream.h"
#include "secret_bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sorvane {

class LegacyReader {
public:
    LegacyReader(std::u16string_view key, io::Reader input);
    LegacyReader(const LegacyReader&) = delete;
    LegacyReader& operator=(const LegacyReader&) = delete;

    // Reads the stream's 32-byte key check: 0 when it matches the key; -3 when it is
    // short or does not match (a wrong key, or no legacy file); -1 when reading failed.
    std::int32_t check_key();
    // Plaintext as a Reader wants it: the count, 0 at the end, nothing on failure.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);
    // All the plaintext after the key check into `writer`: 0, -1 when reading failed,
    // -2 when writing failed.
    std::int32_t copy_to(const io::Writer& writer);

private:
    // Decrypts the next block: false when reading failed.
    bool refill();

    io::Reader input_;
    io::Filler filler_{input_};
    legacy::BodyCipher cipher_;
    // Whole blocks are decrypted at a time, which keeps the CBC chain intact whatever
    // sizes the caller asks for and the input hands over.
    SecretBytes block_;
    std::size_t held_ = 0;
    std::size_t taken_ = 0;
};

} // namespace sorvane
