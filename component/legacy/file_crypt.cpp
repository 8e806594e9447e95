// EncryptFile and DecryptFile. The encrypted file is the 32-byte key check (the key
// digest, CBC-encrypted from the initial vector) followed by the body, CBC-encrypted
// as one chain that starts again at the initial vector: exactly 32 + L bytes.
//
// The output takes the place of OutPath only when it is complete: after any failure,
// or an interruption, OutPath holds what it held before (see platform::PendingOutput).
#include "cipher_setup.h"
#include "constant_time.h"
#include "io/pipeline.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "sorvane.h"
#include "io/file_streams.h"


namespace sorvane {

std::int32_t TSorvane::EncryptFile(std::u16string_view Key, std::u16string_view InPath, std::u16string_view OutPath,
                                   const Progress& progress)
{
    return EncryptFile(Key, platform::NativePath::from_utf16(InPath), platform::NativePath::from_utf16(OutPath),
                       progress);
}

std::int32_t TSorvane::EncryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                   const platform::NativePath& OutPath, const Progress& progress)
{
    return CryptFile(Key, InPath, OutPath, CryptDirection::encrypt, progress);
}

std::int32_t TSorvane::DecryptFile(std::u16string_view Key, std::u16string_view InPath, std::u16string_view OutPath,
                                   const Progress& progress)
{
    return DecryptFile(Key, platform::NativePath::from_utf16(InPath), platform::NativePath::from_utf16(OutPath),
                       progress);
}

std::int32_t TSorvane::DecryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                   const platform::NativePath& OutPath, const Progress& progress)
{
    return CryptFile(Key, InPath, OutPath, CryptDirection::decrypt, progress);
}

std::int32_t TSorvane::CryptFile(std::u16string_view key, const platform::NativePath& in_path,
                                 const platform::NativePath& out_path, CryptDirection direction,
                                 const Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    auto input = platform::File::open_for_reading(in_path);
    if (!input)
        return result_input_unopenable;

    const ZeroOnExit forget_digest(digest_.data(), digest_.size());
    TCE_rijndael cipher;
    key_file_cipher(cipher, key, digest_); // the digest buffer now holds the key check

    if (direction == CryptDirection::decrypt) {
        std::uint8_t header[32];
        const auto got = input->read(header, sizeof header);
        if (!got)
            return result_input_unopenable;
        // Constant time: the file's check is the attacker's to choose, ours is derived
        // from the key.
        if (*got < sizeof header || !constant_time_equal(header, digest_))
            return result_key_check_mismatch;
    }

    auto output = platform::PendingOutput::begin(out_path, *input);
    if (!output)
        return result_output_failed;
    if (direction == CryptDirection::encrypt && !output->write(digest_.data(), digest_.size()))
        return result_output_failed;

    const std::uint64_t total = progress ? input->size().value_or(0) : 0;
    std::uint64_t done = direction == CryptDirection::decrypt ? 32 : 0;
    io::ReadAhead input_pieces(io::reader_of(*input), io::file_pipeline_shape, input->size());
    io::WriteBehind output_pieces(io::writer_of(*output), io::file_pipeline_shape);
    do {
        const auto piece = input_pieces.next();
        if (!piece)
            return result_input_unopenable;
        const auto crypted = output_pieces.buffer(piece->size());
        if (!crypted)
            return result_output_failed;
        crypt(cipher, direction, piece->data(), crypted->data(), piece->size());
        output_pieces.queue(piece->size());
        done += piece->size();
        if (progress)
            progress(done, total);
    } while (!input_pieces.at_end());
    if (!output_pieces.finish())
        return result_output_failed;
    input->close();
    return output->commit() ? result_success : result_output_failed;
}

} // namespace sorvane
