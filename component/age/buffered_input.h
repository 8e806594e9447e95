#pragma once
// Reads an input line by line (the header), then hands on the rest unread (the payload):
// the header's length is only known once its last line is read.
#include "io/stream.h"

#include <array>
#include <cstddef>
#include <string>

namespace sorvane::age {

class BufferedInput {
public:
    explicit BufferedInput(const io::Reader& reader) : reader_(reader) {}
    BufferedInput(const BufferedInput&) = delete;
    BufferedInput& operator=(const BufferedInput&) = delete;

    enum class Line { ok, unterminated, too_long, read_failed };

    // The next line without its LF, of at most `max_length` characters. `unterminated`
    // when the input ends before an LF, `too_long` when none comes within the limit.
    Line read_line(std::string& line, std::size_t max_length);

    // What follows the lines read: the buffered bytes first, then the input.
    std::optional<std::size_t> read(std::span<std::uint8_t> buffer);

private:
    bool refill();

    const io::Reader& reader_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool failed_ = false;
};

} // namespace sorvane::age
