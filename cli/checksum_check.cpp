#include "checksum_check.h"

#include "console.h"
#include "platform/platform.h"
#include "sha256sum_lines.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <iterator>
#include <system_error>

namespace sorvane::cli {
namespace {

std::optional<std::string> read_list(const std::string& name)
{
    if (name == "-")
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    errno = 0;
    const InputFile file = open_unlocked_for_reading(name);
    if (!file) {
        platform::record_failure_cause(std::generic_category().message(errno));
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, got);
    if (std::ferror(file.get())) {
        platform::record_failure_cause(std::generic_category().message(errno));
        return std::nullopt;
    }
    return text;
}

bool same_digest(std::string_view listed, std::string_view computed)
{
    return std::ranges::equal(listed, computed, [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// sha256sum's words: "1 line is", "2 lines are".
void warn(std::size_t count, std::string_view one, std::string_view many)
{
    if (count > 0)
        std::cerr << "sorvane: WARNING: " << count << ' ' << (count == 1 ? one : many) << '\n';
}

struct Tally {
    std::size_t improper = 0;
    std::size_t unreadable = 0;
    std::size_t mismatched = 0;
};

// Checks one list, then warns of what went wrong in it; true when all went well. The
// list is read whole first, so that its files can be hashed together.
bool check_list(const std::string& list_name, bool quiet, const DigestsOf& digests_of)
{
    Tally tally;
    const auto list = read_list(list_name);
    if (!list) {
        std::cerr << "sorvane: " << list_name << ": " << platform::last_failure_cause() << '\n';
        return false;
    }
    std::vector<ListedFile> listed;
    std::string_view rest = *list;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (auto file = parse_sha256sum_line(line))
            listed.push_back(std::move(*file));
        else
            ++tally.improper;
    }
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const auto& file : listed)
        names.push_back(file.name);
    digests_of(names, [&](std::size_t index, const std::optional<std::string>& computed, const std::string& cause) {
        const std::string shown = verdict_name(names[index]);
        if (!computed) {
            ++tally.unreadable;
            std::cout << std::flush;
            std::cerr << "sorvane: " << names[index] << ": " << cause << '\n';
            std::cout << shown << ": FAILED open or read\n";
        } else if (!same_digest(listed[index].digest, *computed)) {
            ++tally.mismatched;
            std::cout << shown << ": FAILED\n";
        } else if (!quiet) {
            std::cout << shown << ": OK\n";
        }
    });
    std::cout << std::flush;
    if (listed.empty()) {
        std::cerr << "sorvane: " << list_name << ": no properly formatted checksum lines found\n";
        return false;
    }
    warn(tally.improper, "line is improperly formatted", "lines are improperly formatted");
    warn(tally.unreadable, "listed file could not be read", "listed files could not be read");
    warn(tally.mismatched, "computed checksum did NOT match", "computed checksums did NOT match");
    return tally.unreadable == 0 && tally.mismatched == 0;
}

} // namespace

int check_listed_digests(const std::vector<std::string>& lists, bool quiet, const DigestsOf& digests_of)
{
    bool all_good = true;
    for (const auto& list : lists)
        all_good = check_list(list, quiet, digests_of) && all_good;
    return all_good ? 0 : 1;
}

} // namespace sorvane::cli
