/*
 * Collects std::cout's bytes in an 8 KiB array and hands them to the platform's standard-output
 * writer when the array fills or the stream is flushed. After the first failed write the cause is
 * kept, and every later drain drops its bytes and reports failure. Output therefore stops at the
 * first error, and the kept cause stays the first one.
 */
#include "standard_output.h"

#include "console.h"
#include "platform/platform.h"

#include <iostream>
#include <span>

namespace sorvane::cli {

StandardOutputBuffer::StandardOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

bool StandardOutputBuffer::drain()
{
    const std::span<const std::uint8_t> held(reinterpret_cast<const std::uint8_t*>(pbase()),
                                             static_cast<std::size_t>(pptr() - pbase()));
    // The put area is reset before writing, so the held bytes are dropped whether or not the write
    // succeeds.
    setp(buffer_, buffer_ + sizeof buffer_);
    if (held.empty() || !failure_cause_.empty())
        return failure_cause_.empty();
    // Cleared so that a cause read after a failure belongs to this write.
    platform::clear_failure_cause();
    if (standard_output_writer()(held))
        return true;
    failure_cause_ = platform::last_failure_cause();
    // A cause is always stored on failure, because an empty cause means that every write
    // succeeded.
    if (failure_cause_.empty())
        failure_cause_ = "the write failed";
    return false;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() { return drain() ? 0 : -1; }

StandardOutputBuffer& route_standard_output()
{
    // Never destroyed: std::cout is flushed once more when the process ends.
    static auto* const buffer = new StandardOutputBuffer;
    std::cout.rdbuf(buffer);
    return *buffer;
}

} // namespace sorvane::cli
