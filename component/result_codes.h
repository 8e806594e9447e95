#pragma once
#include <cstdint>
#include <string_view>

namespace sorvane {

// Status of EncryptFile, DecryptFile and WipeFile.
enum ResultCode : std::int32_t {
    result_success = 0,
    result_input_unopenable = -1,
    result_output_failed = -2,   // WipeFile: the file could not be wiped and deleted
    result_key_check_mismatch = -3,
    result_empty_key = -4,
};

enum class FileOperation { encrypt, decrypt, wipe };

// The text a person sees for a result, e.g. "-3 = Invalid key / File is not encrypted".
// Empty for a code the operation never returns.
std::string_view result_text(FileOperation operation, std::int32_t code);

} // namespace sorvane
