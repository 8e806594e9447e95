#include "stream_crypt.h"

#include "io/file_block.h"
#include "io/filler.h"
#include "legacy/legacy_reader.h"
#include "secret_bytes.h"

namespace sorvane {

using format2::Status;

std::int32_t result_of(Status status)
{
    switch (status) {
    case Status::ok:
        return result_success;
    case Status::wrong_key:
        return result_key_check_mismatch;
    case Status::read_failed:
        return result_input_unopenable;
    case Status::out_of_memory:
        return result_out_of_memory;
    // Nothing was written that could be kept: the output is what failed.
    case Status::write_failed:
    case Status::random_failed:
    case Status::too_long:
        return result_output_failed;
    // No file this build writes looks like this: to its reader it is damaged.
    case Status::not_format2:
    case Status::unsupported_version:
    case Status::parameters_refused:
    case Status::damaged:
        return result_damaged;
    }
    return result_damaged;
}

std::int32_t encrypt_legacy(const CipherKey& key, const Reader& reader, const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    TCE_rijndael cipher;
    KeyDigest check{};
    key_file_cipher(cipher, key.text(), check);
    const bool check_written = writer(check);
    secure_zero(check.data(), check.size());
    if (!check_written)
        return result_output_failed;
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

std::int32_t encrypt_format2(const CipherKey& key, const format2::KdfParams& kdf, const Reader& reader,
                             const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    return result_of(format2::encrypt(key.bytes(), kdf, reader, writer));
}

namespace {

// 0 when the stream's key check matches the key; -3 when not, -1 when it cannot be read.
std::int32_t check_legacy_key(LegacyReader& legacy)
{
    const auto matches = legacy.key_matches();
    return !matches ? result_input_unopenable : *matches ? result_success : result_key_check_mismatch;
}

std::int32_t decrypt_legacy(const CipherKey& key, Reader reader, const Writer& writer)
{
    LegacyReader legacy(key.text(), std::move(reader));
    if (const std::int32_t code = check_legacy_key(legacy); code != result_success)
        return code;
    SecretBytes block(io::file_block_size);
    for (;;) {
        const auto got = legacy.read(std::span(block.data(), block.size()));
        if (!got)
            return result_input_unopenable;
        if (*got == 0)
            return result_success;
        if (!writer(std::span(block.data(), *got)))
            return result_output_failed;
    }
}

} // namespace

std::int32_t decrypt_any(const CipherKey& key, const Reader& reader, const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    // The first bytes tell the format; a stream cannot be read twice, so they are handed
    // on ahead of the rest.
    std::vector<std::uint8_t> start(format2::magic.size());
    const auto got = io::Filler(reader).fill(start);
    if (!got)
        return result_input_unopenable;
    start.resize(*got);
    const bool format2_input = format2::starts_with_magic(start);
    Reader whole = io::prefixed_reader(std::move(start), reader);
    if (!format2_input)
        return decrypt_legacy(key, std::move(whole), writer);
    return result_of(format2::decrypt(key.bytes(), whole, writer, key.earlier_bytes()));
}

std::int32_t reseal_legacy(const CipherKey& key, const format2::KdfParams& kdf, const Reader& reader,
                           const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    LegacyReader legacy(key.text(), reader);
    if (const std::int32_t code = check_legacy_key(legacy); code != result_success)
        return code;
    const Reader plain = [&legacy](std::span<std::uint8_t> buffer) { return legacy.read(buffer); };
    return encrypt_format2(key, kdf, plain, writer);
}

} // namespace sorvane
