#pragma once
// Secrets stored in files: protected for the current user with the Windows data-protection
// API and written as base64, so a key never lies in a file in clear.
#include <optional>
#include <string>

namespace testsorvane {

std::string protect_for_user(const std::string& secret);
// Nothing when the text is not a protection this user can undo.
std::optional<std::string> unprotect_for_user(const std::string& stored);

} // namespace testsorvane
