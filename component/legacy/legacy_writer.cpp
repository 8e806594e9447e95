#include "legacy_writer.h"

#include "cipher_setup.h"
#include "io/file_block.h"
#include "io/filler.h"
#include "result_codes.h"
#include "secret_bytes.h"

namespace sorvane::legacy {

std::int32_t encrypt(std::u16string_view key, const io::Reader& reader, const io::Writer& writer)
{
    TCE_rijndael cipher;
    KeyDigest check{};
    key_file_cipher(cipher, key, check);
    const bool check_written = writer(check);
    secure_zero(check.data(), check.size());
    if (!check_written)
        return result_output_failed;
    // Whole blocks but the last keep the CBC chain intact whatever sizes the reader hands over.
    io::Filler filler(reader);
    SecretBytes block(io::file_block_size);
    for (;;) {
        const auto got = filler.fill(std::span(block.data(), block.size()));
        if (!got)
            return result_input_unopenable;
        crypt_in_place(cipher, CryptDirection::encrypt, block.data(), *got);
        if (!writer(std::span(block.data(), *got)))
            return result_output_failed;
        if (*got < block.size())
            return result_success;
    }
}

} // namespace sorvane::legacy
