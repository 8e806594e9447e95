#include "hash.h"

#include <algorithm>
#include <limits>

void TCE_hash::UpdateText(std::string_view text)
{
    // Update counts in 32 bits; longer texts go through in pieces.
    constexpr std::size_t piece = std::numeric_limits<std::uint32_t>::max();
    do {
        const std::size_t size = std::min(text.size(), piece);
        Update(text.data(), static_cast<std::uint32_t>(size));
        text.remove_prefix(size);
    } while (!text.empty());
}
