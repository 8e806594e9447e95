#include "ring_memory.h"

#include "secure_zero.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace sorvane::io {
namespace {

// A read ring and a write ring for each of two operations at once.
constexpr std::size_t most_kept = 4;

struct KeptPages {
    std::mutex lock;
    std::vector<std::unique_ptr<platform::SecretPages>> pages;
};

KeptPages& kept()
{
    static KeptPages kept_pages;
    return kept_pages;
}

} // namespace

RingMemory::RingMemory(std::size_t size)
{
    {
        KeptPages& store = kept();
        const std::lock_guard hold(store.lock);
        // The pages kept last are the likeliest still to be in the processor's cache.
        const auto found = std::find_if(store.pages.rbegin(), store.pages.rend(),
                                        [size](const auto& pages) { return pages->bytes().size() == size; });
        if (found != store.pages.rend()) {
            pages_ = std::move(*found);
            store.pages.erase(std::next(found).base());
            return;
        }
    }
    pages_ = std::make_unique<platform::SecretPages>(size);
}

RingMemory::~RingMemory()
{
    const auto bytes = pages_->bytes();
    secure_zero(bytes.data(), bytes.size());
    KeptPages& store = kept();
    const std::lock_guard hold(store.lock);
    if (store.pages.size() < most_kept)
        store.pages.push_back(std::move(pages_));
}

} // namespace sorvane::io
