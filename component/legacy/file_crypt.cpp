#include "file_crypt.h"

#include "io/file_operation.h"
#include "legacy_reader.h"
#include "legacy_writer.h"
#include "result_codes.h"

namespace sorvane::legacy {

using platform::PendingOutput;

std::int32_t encrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, const io::Reader& reader) {
        return io::into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse,
                                       [&](const io::Writer& writer) { return encrypt(key, reader, writer); });
    });
}

std::int32_t decrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress)
{
    if (key.empty())
        return result_empty_key;
    return io::from_input(in_path, progress, [&](platform::File& input, const io::Reader& reader) {
        LegacyReader legacy(key, reader);
        if (const std::int32_t code = legacy.check_key(); code != result_success)
            return code;
        return io::into_pending_output(input, out_path, PendingOutput::InputAtPath::refuse,
                                       [&](const io::Writer& writer) { return legacy.copy_to(writer); });
    });
}

} // namespace sorvane::legacy
