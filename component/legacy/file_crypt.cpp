/*
 * Encrypts and decrypts whole files in the legacy format. The input is read ahead, the output is
 * written behind into a pending output, and chain() runs the body cipher from each piece read into
 * the piece written. Encryption writes the key check before the body. Decryption compares the
 * check with the first piece before any output is begun.
 */
#include "file_crypt.h"

#include "body_cipher.h"
#include "io/file_operation.h"
#include "result_codes.h"

#include <algorithm>

namespace sorvane::legacy {

using platform::PendingOutput;

namespace {

// The cipher chain is the work's one long step, which no other thread can share: it
// runs from the pieces read straight into the pieces written.
io::PieceTransform chain(BodyCipher& cipher, CryptDirection direction)
{
    return [&cipher, direction](std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
        if (direction == CryptDirection::encrypt)
            cipher.encrypt(in, out);
        else
            cipher.decrypt(in, out);
    };
}

} // namespace

std::int32_t encrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    // An empty key is refused before anything is opened, because BodyCipher needs a key that is
    // not empty.
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, io::InputReadAhead& source) {
        return io::into_pending_output(
            input, out_path, PendingOutput::InputAtPath::refuse, [&](io::WriteBehind& sink) -> std::int32_t {
                BodyCipher cipher(key);
                // The check goes in through write(), so it shares the first written piece with the
                // start of the body.
                if (!sink.write(cipher.key_check()))
                    return result_output_failed;
                return io::transform_pieces(source, sink, chain(cipher, CryptDirection::encrypt));
            });
    });
}

std::int32_t decrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, io::InputReadAhead& source) -> std::int32_t {
        // The first piece holds the key check, compared before the output is begun.
        BodyCipher cipher(key);
        // The first piece is read before the output is begun; a failed read is reported as an
        // unopenable input.
        const auto first = source.next_piece();
        if (!first)
            return result_input_unopenable;
        const std::size_t check_size = cipher.key_check().size();
        // A first piece shorter than the check is passed whole and fails matches() on its size, so
        // it never reaches the subspan below.
        if (!cipher.matches(first->first(std::min(first->size(), check_size))))
            return result_key_check_mismatch;
        return io::into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse, [&](io::WriteBehind& sink) {
            // The rest of the first piece, after the check, is decrypted as the start of the body.
            return io::transform_pieces(source, sink, chain(cipher, CryptDirection::decrypt),
                                        first->subspan(check_size));
        });
    });
}

} // namespace sorvane::legacy
