#pragma once
// What the method pages show for the control's results.
#include "result_codes.h"

#include <string>

namespace testsorvane {

using sorvane::FileOperation;

// The control's own result texts; a code the operation never returns shows as its number.
std::string result_code_text(FileOperation operation, long code);

// A checksum as two groups split after the 32nd character, so that a hex checksum
// wraps to two lines of 32 digits; `empty_text` when there is no checksum.
std::string checksum_text(const std::string& checksum, const std::string& empty_text);

} // namespace testsorvane
