#pragma once
// The legacy format for strings, for EncryptString and DecryptString: CBC over the text's
// 8-bit form, nothing padded, so n bytes of it give n bytes, as hex text (2n digits) or
// byte text (one character per byte).
#include "crypt_direction.h"

#include <string>
#include <string_view>

namespace sorvane::legacy {

// Encrypting gives hex or byte text as `hex_text_form` says; decrypting reads that form
// and gives the text. No secret outlives the call.
std::u16string crypt_string(std::u16string_view key, std::u16string_view text, CryptDirection direction,
                            bool hex_text_form);

} // namespace sorvane::legacy
