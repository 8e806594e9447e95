/*
 * Derives output paths for several-file work. last_part takes a path's final component, joined
 * appends a name to a folder, and carries_suffix tests for a suffix that is only the end of the
 * last component. output_name combines them under an OutputNaming and gives one input's output
 * path, or nothing when decrypting an input that lacks the suffix.
 */
#include "output_names.h"

#include "console.h"

namespace sorvane::cli {
namespace {

bool ends_in_separator(std::string_view path) { return !path.empty() && is_folder_separator(path.back()); }

} // namespace

std::string last_part(std::string_view path)
{
    // Trailing separators are dropped first, so "a/b/" gives "b"; "." and ".." give an empty name.
    while (ends_in_separator(path))
        path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !is_folder_separator(path[start - 1]))
        --start;
    const std::string_view part = path.substr(start);
    return part == "." || part == ".." ? std::string() : std::string(part);
}

std::string joined(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && !ends_in_separator(path))
        path += '/';
    return path.append(name);
}

bool carries_suffix(std::string_view name, std::string_view suffix)
{
    // The suffix must leave at least one character of the last component: neither "x/.sorv" nor
    // ".sorv" carries ".sorv", but "a.sorv" does.
    return name.size() > suffix.size() && name.ends_with(suffix) &&
           !is_folder_separator(name[name.size() - suffix.size() - 1]);
}

std::optional<std::string> output_name(const OutputNaming& naming, const std::string& input, const std::string& below)
{
    // With an output folder, `below` is placed under it; otherwise the output sits beside the
    // input.
    std::string name = naming.output_dir ? joined(*naming.output_dir, below) : input;
    if (!naming.suffix)
        return name;
    if (naming.encrypting)
        return name + *naming.suffix;
    if (!carries_suffix(name, *naming.suffix))
        return std::nullopt;
    // Decrypting "notes.txt.sorv" with the suffix ".sorv" gives "notes.txt".
    name.resize(name.size() - naming.suffix->size());
    return name;
}

} // namespace sorvane::cli
