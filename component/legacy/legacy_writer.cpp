#include "legacy_writer.h"

#include "io/file_block.h"
#include "io/filler.h"
#include "result_codes.h"
#include "secret_bytes.h"

namespace sorvane::legacy {

LegacyEncryptor::LegacyEncryptor(std::u16string_view key) { key_file_cipher(cipher_, key, check_); }

LegacyEncryptor::~LegacyEncryptor() { secure_zero(check_.data(), check_.size()); }

void LegacyEncryptor::encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
{
    crypt(cipher_, CryptDirection::encrypt, in.data(), out.data(), in.size());
}

std::int32_t encrypt(std::u16string_view key, const io::Reader& reader, const io::Writer& writer)
{
    LegacyEncryptor encryptor(key);
    if (!writer(encryptor.key_check()))
        return result_output_failed;
    // Whole blocks but the last keep the CBC chain intact whatever sizes the reader hands over.
    io::Filler filler(reader);
    SecretBytes block(io::file_block_size);
    for (;;) {
        const auto got = filler.fill(std::span(block.data(), block.size()));
        if (!got)
            return result_input_unopenable;
        const std::span body(block.data(), *got);
        encryptor.encrypt(body, body);
        if (!writer(body))
            return result_output_failed;
        if (*got < block.size())
            return result_success;
    }
}

} // namespace sorvane::legacy
