/*
 * Runs encryption and decryption over any reader and writer pair and turns each outcome into a
 * file-operation result code. Each entry point returns -4 first when the key is not usable.
 * decrypt_any reads the first bytes to choose the legacy or format-2 path. reseal_legacy feeds a
 * LegacyReader's plaintext into encrypt_format2, so a legacy stream becomes format 2 without a
 * file in between.
 */
#include "stream_crypt.h"

#include "io/filler.h"
#include "legacy/legacy_reader.h"
#include "legacy/legacy_writer.h"

namespace sorvane {

using format2::Status;

std::int32_t result_of(Status status)
{
    switch (status) {
    case Status::ok: return result_success;
    case Status::wrong_key: return result_key_check_mismatch;
    case Status::read_failed: return result_input_unopenable;
    case Status::out_of_memory: return result_out_of_memory;
    // Nothing was written that could be kept: the output is what failed.
    case Status::write_failed:
    case Status::random_failed:
    case Status::too_long: return result_output_failed;
    // No file this build writes looks like this: to its reader it is damaged.
    case Status::not_format2:
    case Status::unsupported_version:
    case Status::parameters_refused:
    case Status::damaged: return result_damaged;
    }
    // Reached only for a status value outside the listed enumerators, which counts as damaged.
    return result_damaged;
}

std::int32_t encrypt_legacy(const CipherKey& key, const Reader& reader, const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    return legacy::encrypt(key.text(), reader, writer);
}

std::int32_t encrypt_format2(const CipherKey& key, const format2::KdfParams& kdf, const Reader& reader,
                             const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    return result_of(format2::encrypt(key.bytes(), kdf, reader, writer));
}

namespace {

std::int32_t decrypt_legacy(const CipherKey& key, Reader reader, const Writer& writer)
{
    LegacyReader legacy(key.text(), std::move(reader));
    // The key is checked before any byte reaches the writer, so a wrong key leaves the output
    // untouched.
    if (const std::int32_t code = legacy.check_key(); code != result_success)
        return code;
    return legacy.copy_to(writer);
}

} // namespace

std::int32_t decrypt_any(const CipherKey& key, const Reader& reader, const Writer& writer)
{
    if (!key.usable())
        return result_empty_key;
    // The first bytes tell the format; a stream cannot be read twice, so they are handed
    // on ahead of the rest.
    auto start = io::read_start(reader, format2::magic.size());
    // Failing to read the opening bytes reports -1, the same as an input that cannot be opened.
    if (!start)
        return result_input_unopenable;
    const bool format2_input = format2::starts_with_magic(*start);
    // whole replays the bytes already read and then continues with reader, so either decoder sees
    // the stream from its first byte.
    Reader whole = io::prefixed_reader(std::move(*start), reader);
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
    if (const std::int32_t code = legacy.check_key(); code != result_success)
        return code;
    // plain pulls decrypted bytes from legacy on demand. It holds legacy by reference, which stays
    // alive until encrypt_format2 returns.
    const Reader plain = [&legacy](std::span<std::uint8_t> buffer) { return legacy.read(buffer); };
    // encrypt_format2 checks usability again, and that check already passed.
    return encrypt_format2(key, kdf, plain, writer);
}

} // namespace sorvane
