#include "crypt_one_file.h"

#include "platform/platform.h"

namespace sorvane::cli {

std::int32_t crypt_one_file(CryptDirection direction, std::u16string_view key, const std::string& in,
                            const std::string& out, const Progress& progress)
{
    // A path names exactly what the user gave: its own bytes on POSIX.
    const auto in_path = platform::NativePath::from_argument(in);
    const auto out_path = platform::NativePath::from_argument(out);
    TSorvane sorvane;
    platform::clear_failure_cause();
    return direction == CryptDirection::encrypt ? sorvane.EncryptFile(key, in_path, out_path, progress)
                                                : sorvane.DecryptFile(key, in_path, out_path, progress);
}

} // namespace sorvane::cli
