#pragma once
// Reads until a buffer is full or the input ends: a pipe hands over what it has, but a
// codec wants whole chunks and blocks.
#include "stream.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane::io {

class Filler {
public:
    explicit Filler(const Reader& reader) : reader_(reader) {}

    // The count read: less than the buffer only at the end; nothing when reading failed.
    // Never asks the reader again once it reported the end.
    std::optional<std::size_t> fill(std::span<std::uint8_t> buffer)
    {
        std::size_t filled = 0;
        while (filled < buffer.size() && !ended_) {
            const auto got = reader_(buffer.subspan(filled));
            if (!got || *got > buffer.size() - filled)
                return std::nullopt;
            ended_ = *got == 0;
            filled += *got;
        }
        return filled;
    }

private:
    const Reader& reader_;
    bool ended_ = false;
};

// Up to `size` bytes from the start of `reader`, to tell a format by (fewer only when
// the input is shorter); nothing when reading failed.
inline std::optional<std::vector<std::uint8_t>> read_start(const Reader& reader, std::size_t size)
{
    std::vector<std::uint8_t> start(size);
    const auto got = Filler(reader).fill(start);
    if (!got)
        return std::nullopt;
    start.resize(*got);
    return start;
}

} // namespace sorvane::io
