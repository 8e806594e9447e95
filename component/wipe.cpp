// WipeFile: three overwrite passes with fixed patterns, each forced out to the device,
// then deletion. The file is deleted only when its whole length took all three passes.
// A symbolic link (a reparse point on Windows) is refused, link and target untouched:
// wiping through it would destroy a file the caller did not name. So is, unless
// allowed, a file with other hard links: they would show the patterns. A -2 can come
// after some or all of the passes: the contents may already be overwritten.
#include "platform/platform.h"
#include "sorvane.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sorvane {
namespace {

// Each pass covers exactly the file's length, never more: a wipe must not grow the file
// (on a full device, or when the deletion is refused, it would stay grown). It is
// written in large pieces to keep system calls few.
constexpr std::size_t largest_write = 1 << 20;
constexpr std::array<std::uint8_t, 3> pass_patterns = {0x0F, 0xF0, 0x5A};
constexpr unsigned pause_between_passes_ms = 100;

// Writes one pass from the start, a piece of `pattern`'s size at a time.
bool overwrite_pass(platform::File& file, const std::vector<std::uint8_t>& pattern, std::uint64_t size)
{
    for (std::uint64_t at = 0; at < size;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(pattern.size(), size - at));
        if (!file.write(pattern.data(), piece))
            return false;
        at += piece;
    }
    return true;
}

} // namespace

std::int32_t TSorvane::WipeFile(const platform::NativePath& InPath, const Progress& progress, OtherLinks other_links)
{
    auto file = platform::File::open_for_overwrite(InPath);
    if (!file)
        return result_input_unopenable;
    const auto links = file->link_count();
    if (!links)
        return result_input_unopenable;
    if (*links > 1 && other_links == OtherLinks::refuse) {
        platform::record_failure_cause("Has other hard links, which would show the overwritten contents");
        return result_input_unopenable;
    }
    const auto size = file->size();
    if (!size)
        return result_output_failed;
    const std::uint64_t total = *size * pass_patterns.size();

    std::vector<std::uint8_t> pattern(static_cast<std::size_t>(std::min<std::uint64_t>(largest_write, *size)));
    for (std::size_t pass = 0; pass < pass_patterns.size(); ++pass) {
        std::fill(pattern.begin(), pattern.end(), pass_patterns[pass]);
        if (!overwrite_pass(*file, pattern, *size) || !file->flush_to_device())
            return result_output_failed;
        if (progress)
            progress((pass + 1) * total / pass_patterns.size(), total);
        if (pass + 1 < pass_patterns.size()) {
            platform::sleep_milliseconds(pause_between_passes_ms);
            if (!file->rewind())
                return result_output_failed;
        }
    }
    if (!file->close())
        return result_output_failed;
    return platform::delete_file(InPath) ? result_success : result_output_failed;
}

} // namespace sorvane
