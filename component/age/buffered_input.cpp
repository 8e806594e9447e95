/*
 * Buffers a reader in 4096-byte blocks so the header can be read line by line. Bytes left over
 * after the last line go to read() before the reader is called again.
 */
#include "buffered_input.h"

#include <algorithm>

namespace sorvane::age {

bool BufferedInput::refill()
{
    const auto got = reader_(buffer_);
    // A count larger than the buffer counts as a failure too, and read() then refuses every later
    // call.
    if (!got || *got > buffer_.size()) {
        failed_ = true;
        return false;
    }
    begin_ = 0;
    end_ = *got;
    return *got > 0;
}

BufferedInput::Line BufferedInput::read_line(std::string& line, std::size_t max_length)
{
    line.clear();
    for (;;) {
        if (begin_ == end_ && !refill())
            return failed_ ? Line::read_failed : Line::unterminated;
        const auto start = buffer_.begin() + static_cast<std::ptrdiff_t>(begin_);
        const auto stop = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto lf = std::find(start, stop, std::uint8_t{'\n'});
        line.append(start, lf);
        begin_ = lf == stop ? end_ : static_cast<std::size_t>(lf - buffer_.begin()) + 1;
        // Checked after each block, so a line that is too long holds at most one block past the
        // limit when it is refused.
        if (line.size() > max_length)
            return Line::too_long;
        if (lf != stop)
            return Line::ok;
    }
}

std::optional<std::size_t> BufferedInput::read(std::span<std::uint8_t> buffer)
{
    if (failed_)
        return std::nullopt;
    if (begin_ == end_)
        return reader_(buffer);
    const std::size_t n = std::min(buffer.size(), end_ - begin_);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_), n, buffer.begin());
    begin_ += n;
    return n;
}

} // namespace sorvane::age
