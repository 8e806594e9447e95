#include "legacy_writer.h"

#include "body_cipher.h"
#include "io/file_block.h"
#include "io/filler.h"
#include "result_codes.h"
#include "secret_bytes.h"

namespace sorvane::legacy {

std::int32_t encrypt(std::u16string_view key, const io::Reader& reader, const io::Writer& writer)
{
    BodyCipher cipher(key);
    if (!writer(cipher.key_check()))
        return result_output_failed;
    // Whole blocks but the last keep the CBC chain intact whatever sizes the reader hands over.
    io::Filler filler(reader);
    SecretBytes block(io::file_block_size);
    for (;;) {
        const auto got = filler.fill(std::span(block.data(), block.size()));
        if (!got)
            return result_input_unopenable;
        const std::span body(block.data(), *got);
        cipher.encrypt(body, body);
        if (!writer(body))
            return result_output_failed;
        if (*got < block.size())
            return result_success;
    }
}

} // namespace sorvane::legacy
