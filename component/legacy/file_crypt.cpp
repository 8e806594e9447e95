#include "file_crypt.h"

#include "io/file_operation.h"
#include "legacy_reader.h"
#include "legacy_writer.h"
#include "result_codes.h"

namespace sorvane::legacy {

using platform::PendingOutput;

namespace {

// The chain is the work's one long step, which nothing else can share: it runs from the
// pieces read straight into the pieces written.
std::int32_t encrypt_pieces(std::u16string_view key, io::InputReadAhead& source, io::WriteBehind& sink)
{
    LegacyEncryptor encryptor(key);
    if (!sink.write(encryptor.key_check()))
        return result_output_failed;
    return io::transform_pieces(source, sink, [&](std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
        encryptor.encrypt(in, out);
    });
}

} // namespace

std::int32_t encrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, io::InputReadAhead& source) {
        return io::into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse,
                                       [&](io::WriteBehind& sink) { return encrypt_pieces(key, source, sink); });
    });
}

std::int32_t decrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, io::InputReadAhead& source) {
        LegacyReader legacy(key, source.reader());
        if (const std::int32_t code = legacy.check_key(); code != result_success)
            return code;
        return io::into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse,
                                       [&](io::WriteBehind& sink) { return legacy.copy_to(sink.writer()); });
    });
}

} // namespace sorvane::legacy
