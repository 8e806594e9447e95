/*
 * Builds Readers as mutable lambdas that keep their own position `at`, so each call goes on where
 * the last one stopped.
 */
#include "stream.h"

#include <algorithm>

namespace sorvane::io {

Reader memory_reader(std::span<const std::uint8_t> bytes)
{
    return [bytes, at = std::size_t{0}](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
        // At the end n is 0, which a Reader reports as the end of input. The span's bytes must
        // outlive the reader.
        const std::size_t n = std::min(buffer.size(), bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
        at += n;
        return n;
    };
}

Reader prefixed_reader(std::vector<std::uint8_t> already_read, Reader rest)
{
    return [first = std::move(already_read), rest = std::move(rest),
            at = std::size_t{0}](std::span<std::uint8_t> buffer) mutable -> std::optional<std::size_t> {
        // Serves only from the prefix until it is spent, possibly in short counts, then passes
        // every call to rest.
        if (at < first.size()) {
            const std::size_t n = std::min(buffer.size(), first.size() - at);
            std::copy_n(first.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
            at += n;
            return n;
        }
        return rest(buffer);
    };
}

} // namespace sorvane::io
