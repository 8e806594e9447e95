#pragma once
// The memory of a pipeline's ring. When a ring is done its pages are wiped and kept for
// the next one rather than given back to the system: a batch of small files would
// otherwise fault in fresh pages for every output, which made 1000 of them 50% slower.
// A few are kept, enough for two operations at once; memory stays bounded.
#include "platform/secret_pages.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace sorvane::io {

class RingMemory {
public:
    // Kept pages of this size, or new ones. Throws std::bad_alloc when there are none.
    explicit RingMemory(std::size_t size);
    RingMemory(const RingMemory&) = delete;
    RingMemory& operator=(const RingMemory&) = delete;
    ~RingMemory();

    std::span<std::uint8_t> bytes() const { return pages_->bytes(); }

private:
    std::unique_ptr<platform::SecretPages> pages_;
};

} // namespace sorvane::io
