#include "secret_pages.h"

#include "secure_zero.h"

#include <new>
#include <windows.h>

namespace sorvane::platform {

// Large pages need a privilege that programs rarely hold, so these are ordinary ones.
SecretPages::SecretPages(std::size_t size) : mapped_size_(size), size_(size)
{
    mapping_ = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!mapping_)
        throw std::bad_alloc();
    start_ = static_cast<std::uint8_t*>(mapping_);
}

SecretPages::~SecretPages()
{
    secure_zero(start_, size_);
    ::VirtualFree(mapping_, 0, MEM_RELEASE);
}

} // namespace sorvane::platform
