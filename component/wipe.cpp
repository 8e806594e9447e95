// WipeFile: three overwrite passes with fixed patterns, each forced out to the device,
// then deletion. The file is deleted only when its whole length took all three passes.
// A symbolic link (a reparse point on Windows) is refused, link and target untouched:
// wiping through it would destroy a file the caller did not name. A -2 can come after
// some or all of the passes: the contents may already be overwritten.
#include "platform/platform.h"
#include "sorvane.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sorvane {
namespace {

// Each pass covers the file's length in whole 4096-byte blocks and two blocks more,
// written in large pieces to keep system calls few.
constexpr std::size_t pattern_block_size = 4096;
constexpr std::size_t largest_write = 1 << 20;
constexpr std::array<std::uint8_t, 3> pass_patterns = {0x0F, 0xF0, 0x5A};
constexpr unsigned pause_between_passes_ms = 100;

std::uint64_t pass_length(std::uint64_t size) { return (size / pattern_block_size + 2) * pattern_block_size; }

// Writes one pass from the start, a piece of `pattern`'s size at a time. A write that
// fails past the old end (a full device, say) does not matter; one within the blocks
// that hold the file's own bytes does.
bool overwrite_pass(platform::File& file, const std::vector<std::uint8_t>& pattern, std::uint64_t size)
{
    const std::uint64_t length = pass_length(size);
    const std::uint64_t own_blocks_end = (size + pattern_block_size - 1) / pattern_block_size * pattern_block_size;
    for (std::uint64_t at = 0; at < length;) {
        // A piece never straddles the end of the file's own blocks: its failure must
        // tell which side it was on.
        const std::uint64_t limit = at < own_blocks_end ? own_blocks_end : length;
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(pattern.size(), limit - at));
        if (!file.write(pattern.data(), piece))
            return at >= own_blocks_end;
        at += piece;
    }
    return true;
}

} // namespace

std::int32_t TSorvane::WipeFile(std::u16string_view InPath, const Progress& progress)
{
    return WipeFile(platform::NativePath::from_utf16(InPath), progress);
}

std::int32_t TSorvane::WipeFile(const platform::NativePath& InPath, const Progress& progress)
{
    auto file = platform::File::open_for_overwrite(InPath);
    if (!file)
        return result_input_unopenable;
    const auto size = file->size();
    if (!size)
        return result_output_failed;
    const std::uint64_t total = pass_length(*size) * pass_patterns.size();

    std::vector<std::uint8_t> pattern(static_cast<std::size_t>(std::min<std::uint64_t>(largest_write, pass_length(*size))));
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
