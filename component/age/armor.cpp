/*
 * Turns bytes into PEM-style armor and back. ArmorWriter gathers input into 48-byte groups and
 * appends each group as a 64-column base64 line to a text buffer, after a begin line. It hands
 * that buffer to the output whenever it reaches 64 KiB, and once more in finish(), which adds the
 * last short line and the end line. ArmorReader pulls one line at a time from a BufferedInput
 * through the begin, body, closed, trailer and done stages. read() serves each line's decoded
 * bytes before it takes the next line.
 */
#include "armor.h"

#include "format2/base64.h"

#include <algorithm>

namespace sorvane::age {
namespace {

constexpr std::size_t line_bytes = 48; // one full line of 64 characters
constexpr std::size_t line_columns = 64;
constexpr std::size_t flush_size = 64 * 1024;
// Longer than any line of a sound armor, CR included; white space around the block
// is read in lines of at most this many characters.
constexpr std::size_t max_line_length = 4096;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool all_space(std::string_view text) { return std::all_of(text.begin(), text.end(), is_space); }

std::string_view without_cr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

bool ArmorWriter::write(std::span<const std::uint8_t> data)
{
    // The begin line is written here, not in a constructor, so that finish() with no prior write
    // still emits it through its call to write({}).
    if (!began_) {
        text_.append(armor_begin).push_back('\n');
        began_ = true;
    }
    while (!data.empty()) {
        const std::size_t n = std::min(data.size(), line_bytes - pending_size_);
        std::copy_n(data.begin(), n, pending_.begin() + static_cast<std::ptrdiff_t>(pending_size_));
        pending_size_ += n;
        data = data.subspan(n);
        if (pending_size_ == line_bytes) {
            text_.append(format2::encode_base64(pending_)).push_back('\n');
            pending_size_ = 0;
            // Flushing past 64 KiB keeps the buffer bounded, and a failed output stops the write
            // at once.
            if (text_.size() >= flush_size && !flush_text())
                return false;
        }
    }
    return true;
}

bool ArmorWriter::finish()
{
    if (!write({}))
        return false;
    // Example: 100 bytes leave 4 pending after two full lines, and those become one 8-character
    // padded line.
    if (pending_size_ > 0)
        text_.append(format2::encode_base64(std::span(pending_.data(), pending_size_))).push_back('\n');
    pending_size_ = 0;
    text_.append(armor_end).push_back('\n');
    return flush_text();
}

bool ArmorWriter::flush_text()
{
    const bool written = out_(std::span(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size()));
    // Cleared even when the output failed.
    text_.clear();
    return written;
}

std::optional<std::size_t> ArmorReader::read(std::span<std::uint8_t> buffer)
{
    // Loops because begin and trailer lines yield no bytes; with a non-empty buffer, read()
    // returns 0 only once the stage is done.
    while (decoded_at_ == decoded_.size() && stage_ != Stage::done) {
        if (!take_line())
            return std::nullopt;
    }
    const std::size_t n = std::min(buffer.size(), decoded_.size() - decoded_at_);
    std::copy_n(decoded_.begin() + static_cast<std::ptrdiff_t>(decoded_at_), n, buffer.begin());
    decoded_at_ += n;
    return n;
}

bool ArmorReader::fail()
{
    malformed_ = true;
    return false;
}

bool ArmorReader::take_line()
{
    std::string text;
    // A body line may have 65 characters so that a 64-column line can still carry its CR.
    const auto got = input_.read_line(text, stage_ == Stage::body ? line_columns + 1 : max_line_length);
    if (got == BufferedInput::Line::read_failed)
        return false;
    if (got == BufferedInput::Line::too_long)
        return fail();
    // The input ended without an LF, so this line can only be the end line or trailing white
    // space.
    const bool ended = got == BufferedInput::Line::unterminated;
    const std::string_view line = without_cr(text);
    switch (stage_) {
    case Stage::begin:
        // White space may come before the block, and nothing else.
        if (all_space(text) && !ended)
            return true;
        // Spaces, tabs or CRs before the begin line are skipped; anything after it, or an input
        // that ends on it, is refused.
        if (ended || line.substr(std::min(line.find_first_not_of(" \t\r"), line.size())) != armor_begin)
            return fail();
        stage_ = Stage::body;
        return true;
    case Stage::body:
    case Stage::closed:
        if (line == armor_end) {
            stage_ = ended ? Stage::done : Stage::trailer;
            return true;
        }
        // After a short or padded line only the end line may come.
        if (ended || stage_ == Stage::closed || line.empty() || line.size() % 4 != 0 ||
            !format2::decode_base64(line, decoded_))
            return fail();
        decoded_at_ = 0;
        // A line shorter than 64 columns, or a padded one, can only hold the data's last bytes, so
        // only the end line may follow.
        if (line.size() < line_columns || line.back() == '=')
            stage_ = Stage::closed;
        return true;
    case Stage::trailer:
        // Trailing white space is read until the input ends; an unterminated all-space line closes
        // the armor.
        if (!all_space(text))
            return fail();
        if (ended)
            stage_ = Stage::done;
        return true;
    case Stage::done: return true;
    }
    return fail();
}

} // namespace sorvane::age
