#pragma once
// The legacy format between two files, for EncryptFile and DecryptFile. The output takes
// the place of `out_path` only when it is complete: after any failure, or an
// interruption, it holds what it held before (see platform::PendingOutput).
#include "io/progress.h"
#include "platform/native_path.h"

#include <cstdint>
#include <string_view>

namespace sorvane::legacy {

// Result codes: 0; -1 input unreadable; -2 output failed; -3 (decrypting) the key check
// does not match, and then the output is not even begun; -4 empty key.
std::int32_t encrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress);
std::int32_t decrypt_file(std::u16string_view key, const platform::NativePath& in_path,
                          const platform::NativePath& out_path, const io::Progress& progress);

} // namespace sorvane::legacy
