/*
 * Lists the folders a path passes through, and splits off a path's folder part, in a Windows form
 * (either slash, with drive colons) and a POSIX form.
 */
#include "folder_prefixes.h"

namespace sorvane::platform {
namespace {

bool windows_separator(char16_t c) { return c == u'\\' || c == u'/'; }
bool posix_separator(char c) { return c == '/'; }

template<class Char>
std::vector<std::basic_string<Char>> prefixes(std::basic_string_view<Char> path, bool (*is_separator)(Char),
                                              bool drives)
{
    std::vector<std::basic_string<Char>> found;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // A prefix ends only at the first separator of a run, and a separator at position 0 is
        // skipped: "a//b/c" gives "a" and "a//b".
        if (!is_separator(path[i]) || is_separator(path[i - 1]))
            continue;
        // A separator after a drive colon is kept, so "C:\x\y" gives "C:\" and "C:\x", the drive's
        // root rather than "C:".
        const bool after_drive = drives && path[i - 1] == Char(':');
        found.emplace_back(path.substr(0, after_drive ? i + 1 : i));
    }
    return found;
}

} // namespace

std::vector<std::u16string> folder_prefixes(std::u16string_view path)
{
    return prefixes<char16_t>(path, windows_separator, true);
}

std::vector<std::string> posix_folder_prefixes(std::string_view path)
{
    return prefixes<char>(path, posix_separator, false);
}

std::u16string folder_part(std::u16string_view path)
{
    // A colon also ends the folder part, so "C:name" gives "C:"; with no separator or colon the
    // part is empty.
    const auto last = path.find_last_of(u"\\/:");
    return std::u16string(last == path.npos ? u"" : path.substr(0, last + 1));
}

std::string posix_folder_part(std::string_view path)
{
    const auto last = path.rfind('/');
    return std::string(last == path.npos ? "" : path.substr(0, last + 1));
}

} // namespace sorvane::platform
