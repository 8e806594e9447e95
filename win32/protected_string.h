#pragma once
// Text protected with the data-protection API as its UTF-16 code units exactly (a lone
// surrogate too), written as base64 (RFC 4648, padded): the form that the Vault's
// ProtectString and the tool's protect command share.
#include "data_protection.h"

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The base64 text, or the failure's HRESULT.
HRESULT protect_string(std::u16string_view text, ProtectionScope scope, std::string& protected_text);

// Nothing when `protected_text` is not strict base64, is damaged, was protected by
// another user or machine, or holds no whole number of code units. The caller wipes
// the text.
std::optional<std::u16string> unprotect_string(std::string_view protected_text);

} // namespace win32
