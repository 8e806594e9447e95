#include "secret_pages.h"

#include "secure_zero.h"

#include <new>
#include <sys/mman.h>

namespace sorvane::platform {
namespace {

// Large pages come in this size on x86-64 and most arm64 systems; asking elsewhere is harmless.
constexpr std::size_t large_page = 2 << 20;

std::size_t rounded_up(std::size_t size, std::size_t step) { return (size + step - 1) / step * step; }

} // namespace

SecretPages::SecretPages(std::size_t size) : size_(size)
{
    // A mapping one large page longer holds a stretch that starts on a large page.
    const bool large = size >= large_page;
    mapped_size_ = large ? rounded_up(size, large_page) + large_page : size;
    mapping_ = ::mmap(nullptr, mapped_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapping_);
    start_ = static_cast<std::uint8_t*>(mapping_) + (large ? rounded_up(at, large_page) - at : 0);
#ifdef MADV_HUGEPAGE
    if (large)
        ::madvise(start_, rounded_up(size, large_page), MADV_HUGEPAGE);
#endif
#ifdef MADV_DONTDUMP
    ::madvise(mapping_, mapped_size_, MADV_DONTDUMP);
#endif
}

SecretPages::~SecretPages()
{
    secure_zero(start_, size_);
    ::munmap(mapping_, mapped_size_);
}

} // namespace sorvane::platform
