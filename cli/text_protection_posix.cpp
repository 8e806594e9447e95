/*
 * Stands in for platforms without data protection: none is offered, and protecting or unprotecting
 * always yields nothing.
 */
#include "text_protection.h"

namespace sorvane::cli {

bool platform_protects_text() { return false; }

std::optional<std::string> protect_text(std::u16string_view, bool) { return std::nullopt; }

std::optional<std::u16string> unprotect_text(std::string_view) { return std::nullopt; }

} // namespace sorvane::cli
