/*
 * Maps for_machine to the local-machine scope, and otherwise to the current user. It passes text
 * to the win32 protected-string helpers and turns a failed HRESULT into nothing.
 */
#include "text_protection.h"

#include "protected_string.h"

namespace sorvane::cli {

bool platform_protects_text() { return true; }

std::optional<std::string> protect_text(std::u16string_view text, bool for_machine)
{
    const auto scope = for_machine ? win32::ProtectionScope::local_machine : win32::ProtectionScope::current_user;
    std::string protected_text;
    if (FAILED(win32::protect_string(text, scope, protected_text)))
        return std::nullopt;
    return protected_text;
}

std::optional<std::u16string> unprotect_text(std::string_view protected_text)
{
    return win32::unprotect_string(protected_text);
}

} // namespace sorvane::cli
