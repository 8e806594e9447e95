/*
 * Runs checksum-file --check over each named list. A ListCheck reads the list whole, parses its
 * sha256sum lines and asks the caller's digests_of to hash all listed files in one call. It judges
 * each delivered digest against the listed one, printing a verdict and counting it in a Tally.
 * Afterwards it prints sha256sum-style warnings and decides the list's outcome.
 * check_listed_digests checks every list even after one fails and returns 1 if any did.
 */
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

// Failures are kept as the platform failure cause, not returned. errno is zeroed first so that the
// message comes from this open or read.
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
    // fread returns 0 at the end or on an error, and ferror then tells the two apart.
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
    // Setting bit 0x20 folds hex letter case: 'A' (0x41) becomes 0x61, which is 'a', and digits
    // already carry that bit. The lengths must match as well.
    return std::ranges::equal(listed, computed, [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// sha256sum's words: "1 line is", "2 lines are".
void warn(std::size_t count, std::string_view one, std::string_view many)
{
    // A zero count prints nothing.
    if (count > 0)
        std::cerr << "sorvane: WARNING: " << count << ' ' << (count == 1 ? one : many) << '\n';
}

// Improper lines, listed files that could not be read, digests that differed, and files hashed,
// matched or not.
struct Tally {
    std::size_t improper = 0;
    std::size_t unreadable = 0;
    std::size_t mismatched = 0;
    std::size_t verified = 0;
};

class ListCheck {
public:
    ListCheck(const std::string& list_name, const CheckOptions& options) : name_(list_name), options_(options) {}

    // Checks the list, then warns of what went wrong in it; true when all went well.
    // The list is read whole first, so that its files can be hashed together.
    bool run(const DigestsOf& digests_of)
    {
        const auto list = read_list(name_);
        if (!list) {
            std::cerr << "sorvane: " << name_ << ": " << platform::last_failure_cause() << '\n';
            return false;
        }
        // All lines are parsed before any file is hashed, so digests_of gets every name at once.
        read_lines(*list);
        std::vector<std::string> names;
        names.reserve(listed_.size());
        for (const auto& file : listed_)
            names.push_back(file.name);
        // names was built in the order of listed_, so the delivered index selects the matching
        // entry.
        digests_of(names, [&](std::size_t index, const std::optional<std::string>& computed, const std::string& cause) {
            judge(listed_[index], computed, cause);
        });
        // Verdicts on standard output are flushed before the warnings on standard error so that
        // the two keep their order when they share a terminal.
        std::cout << std::flush;
        // A list without one valid line fails here, before any warning is printed.
        if (listed_.empty()) {
            std::cerr << "sorvane: " << name_ << ": no properly formatted checksum lines found\n";
            return false;
        }
        if (!options_.status_only) {
            warn(tally_.improper, "line is improperly formatted", "lines are improperly formatted");
            warn(tally_.unreadable, "listed file could not be read", "listed files could not be read");
            warn(tally_.mismatched, "computed checksum did NOT match", "computed checksums did NOT match");
        }
        // With --ignore-missing, a list whose files were all missing fails even though nothing
        // mismatched.
        if (options_.ignore_missing && tally_.verified == 0) {
            std::cerr << "sorvane: " << name_ << ": no file was verified\n";
            return false;
        }
        // Improper lines fail the list only under --strict.
        return tally_.unreadable == 0 && tally_.mismatched == 0 && !(options_.strict && tally_.improper > 0);
    }

private:
    void read_lines(std::string_view rest)
    {
        for (std::size_t number = 1; !rest.empty(); ++number) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (auto file = parse_sha256sum_line(line)) {
                listed_.push_back(std::move(*file));
                continue;
            }
            ++tally_.improper;
            if (options_.warn && !options_.status_only)
                std::cerr << "sorvane: " << name_ << ": " << number << ": improperly formatted SHA256 checksum line\n";
        }
    }

    void judge(const ListedFile& file, const std::optional<std::string>& computed, const std::string& cause)
    {
        const std::string shown = verdict_name(file.name);
        if (!computed) {
            // With --ignore-missing, a file that is now absent is passed over without output and
            // counted nowhere.
            if (options_.ignore_missing && entry_at(file.name).kind == EntryKind::missing)
                return;
            ++tally_.unreadable;
            // Flushed so that earlier verdicts appear before this error line.
            std::cout << std::flush;
            std::cerr << "sorvane: " << file.name << ": " << cause << '\n';
            if (!options_.status_only)
                std::cout << shown << ": FAILED open or read\n";
            return;
        }
        ++tally_.verified;
        const bool matched = same_digest(file.digest, *computed);
        tally_.mismatched += matched ? 0 : 1;
        if (!options_.status_only && !(matched && options_.quiet))
            std::cout << shown << (matched ? ": OK\n" : ": FAILED\n");
    }

    // Both are references, so a ListCheck must not outlive the list name and options it was made
    // with.
    const std::string& name_;
    const CheckOptions& options_;
    std::vector<ListedFile> listed_;
    Tally tally_;
};

} // namespace

int check_listed_digests(const std::vector<std::string>& lists, const CheckOptions& options,
                         const DigestsOf& digests_of)
{
    bool all_good = true;
    // run comes first so that it still runs once all_good is false.
    for (const auto& list : lists)
        all_good = ListCheck(list, options).run(digests_of) && all_good;
    return all_good ? 0 : 1;
}

} // namespace sorvane::cli
