#include "protected_identities.h"

#include "protected_string.h"
#include "secure_zero.h"

#include <algorithm>
#include <optional>

namespace sorvanex {
namespace {

// Base64 is ASCII: any other item cannot be protected text.
std::optional<std::string> ascii_of(const std::u16string& item)
{
    if (!std::ranges::all_of(item, [](char16_t c) { return c < 0x80; }))
        return std::nullopt;
    return std::string(item.begin(), item.end());
}

} // namespace

OpenedIdentities::OpenedIdentities(const std::vector<std::u16string>& items)
{
    texts_.reserve(items.size()); // no copy of a secret is left behind by growing
    for (const auto& item : items) {
        const auto ascii = ascii_of(item);
        auto opened = ascii ? win32::unprotect_string(*ascii) : std::nullopt;
        texts_.push_back(opened ? *opened : item);
        if (opened)
            sorvane::secure_zero(opened->data(), opened->size() * sizeof(char16_t));
    }
}

OpenedIdentities::~OpenedIdentities()
{
    for (auto& text : texts_)
        sorvane::secure_zero(text.data(), text.size() * sizeof(char16_t));
}

} // namespace sorvanex
