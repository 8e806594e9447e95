#pragma once
// The platform's protection of data for its user or machine: Windows' data-protection
// API, in the form of the Vault's ProtectString. One implementation per platform;
// elsewhere there is none.
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::cli {

bool platform_protects_text();

// The protected text as base64; nothing when the system refused.
std::optional<std::string> protect_text(std::u16string_view text, bool for_machine);
// Nothing when `protected_text` is not one this user or machine can open. The caller
// wipes the text.
std::optional<std::u16string> unprotect_text(std::string_view protected_text);

} // namespace sorvane::cli
