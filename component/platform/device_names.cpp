/*
 * Decides whether Windows would open a device for a path: the "\\.\" namespace, or a last
 * component whose stem, trimmed the way Windows trims it, matches a reserved name in any case.
 */
#include "device_names.h"

#include <array>

namespace sorvane::platform {
namespace {

// Only ASCII letters are folded; any other character must match exactly.
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equal_ignoring_case(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

bool reserved(std::u16string_view stem)
{
    static constexpr std::array<std::u16string_view, 6> names = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const auto name : names)
        if (equal_ignoring_case(stem, name))
            return true;
    // Only the digits 1 to 9 count, so COM0 and LPT0 are not reserved here.
    const bool numbered = stem.size() == 4 && stem[3] >= u'1' && stem[3] <= u'9';
    return numbered &&
           (equal_ignoring_case(stem.substr(0, 3), u"COM") || equal_ignoring_case(stem.substr(0, 3), u"LPT"));
}

} // namespace

bool names_windows_device(std::u16string_view path)
{
    // Either slash is accepted in each of the prefix's three separator places.
    const bool device_namespace = path.size() >= 4 && (path[0] == u'\\' || path[0] == u'/') &&
                                  (path[1] == u'\\' || path[1] == u'/') && path[2] == u'.' &&
                                  (path[3] == u'\\' || path[3] == u'/');
    if (device_namespace)
        return true;
    const auto last_separator = path.find_last_of(u"\\/");
    // With no separator the whole path is the stem.
    std::u16string_view stem = path.substr(last_separator == path.npos ? 0 : last_separator + 1);
    if (stem.size() >= 2 && stem[1] == u':')
        stem.remove_prefix(2); // "C:nul" is NUL on drive C
    // Windows drops what follows the first dot or colon, and trailing spaces.
    stem = stem.substr(0, stem.find_first_of(u".:"));
    // For example, "aux .txt" is cut at the dot to "aux ", and then to "aux", which is reserved.
    while (!stem.empty() && stem.back() == u' ')
        stem.remove_suffix(1);
    return reserved(stem);
}

} // namespace sorvane::platform
