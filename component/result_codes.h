#pragma once
#include <cstdint>
#include <string_view>

namespace sorvane {

// Status of EncryptFile, DecryptFile, UpgradeFile and WipeFile. The legacy operations
// return 0 to -4 only; -5 and -6 come from format-2 work, and -7 from a file operation
// whose progress report asked to stop.
enum ResultCode : std::int32_t {
    result_success = 0,
    result_input_unopenable = -1,
    result_output_failed = -2, // WipeFile: the file could not be wiped and deleted
    result_key_check_mismatch = -3,
    result_empty_key = -4,
    result_damaged = -5, // a format-2 tag or checksum failed, or data is missing or left over
    result_out_of_memory = -6, // the key derivation's memory could not be had
    result_cancelled = -7, // the caller's progress report asked to stop; nothing was written
};

// What an operation does, which decides how its results read.
enum class FileOperation { encrypt, decrypt, upgrade, wipe, checksum };

// The text a person sees for a result, e.g. "-3 = Invalid key / File is not encrypted".
// Empty for a code the operation never returns.
std::string_view result_text(FileOperation operation, std::int32_t code);

} // namespace sorvane
