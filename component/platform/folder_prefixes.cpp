#include "folder_prefixes.h"

namespace sorvane::platform {

std::vector<std::u16string> folder_prefixes(std::u16string_view path)
{
    const auto is_separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    std::vector<std::u16string> prefixes;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!is_separator(path[i]) || i == 0)
            continue;
        const bool after_drive = path[i - 1] == u':';
        std::u16string prefix(path.substr(0, after_drive ? i + 1 : i));
        if (!is_separator(path[i - 1]))
            prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

} // namespace sorvane::platform
