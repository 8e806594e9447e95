#pragma once
#include "sorvane.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::cli {

// The file IN encrypted or decrypted into OUT: the one place where the tool's file
// commands, for one file or many, reach the component's file operations. A failure's
// cause is left in platform::last_failure_cause() of the calling thread.
std::int32_t crypt_one_file(CryptDirection direction, std::u16string_view key, const std::string& in,
                            const std::string& out, const Progress& progress);

} // namespace sorvane::cli
