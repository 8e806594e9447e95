// WipeFile: three overwrite passes with fixed patterns, each forced out to the device,
// then deletion. The file is deleted only when its whole length took all three passes.
// A symbolic link (a reparse point on Windows) is refused, link and target untouched:
// wiping through it would destroy a file the caller did not name. A -2 can come after
// some or all of the passes: the contents may already be overwritten.
#include "platform/platform.h"
#include "sorvane.h"

#include <array>
#include <cstring>

namespace sorvane {
namespace {

constexpr std::size_t pattern_block_size = 4096;
constexpr std::array<std::uint8_t, 3> pass_patterns = {0x0F, 0xF0, 0x5A};
constexpr unsigned pause_between_passes_ms = 100;

// Writes `blocks` pattern blocks from the start. A write that fails past the old end
// (a full device, say) does not matter; one within the file's own length does.
bool overwrite_pass(platform::File& file, const std::uint8_t* pattern, std::uint64_t blocks, std::uint64_t size)
{
    for (std::uint64_t b = 0; b < blocks; ++b) {
        if (!file.write(pattern, pattern_block_size))
            return b * pattern_block_size >= size;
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
    const std::uint64_t blocks = *size / pattern_block_size + 2;
    const std::uint64_t total = blocks * pattern_block_size * pass_patterns.size();

    std::uint8_t pattern[pattern_block_size];
    for (std::size_t pass = 0; pass < pass_patterns.size(); ++pass) {
        std::memset(pattern, pass_patterns[pass], sizeof pattern);
        if (!overwrite_pass(*file, pattern, blocks, *size) || !file->flush_to_device())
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
