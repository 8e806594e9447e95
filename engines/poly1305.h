#pragma once
// Poly1305 (RFC 8439 section 2.5), a one-time authenticator: a key must never sign
// two messages. The state is wiped when the tag is written or the object dies.
#include "poly1305_radix26.h"
#include "poly1305_radix44.h"
#include "secure_zero.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace sorvane::poly1305 {

constexpr std::size_t key_bytes = 32;
constexpr std::size_t tag_bytes = 16;

// Feeds any lengths to an arithmetic core (Radix44 or Radix26) in 16-byte blocks.
template<class Core>
class Mac {
public:
    explicit Mac(std::span<const std::uint8_t, key_bytes> key) { core_.init(key.data()); }
    Mac(const Mac&) = delete;
    Mac& operator=(const Mac&) = delete;
    ~Mac() { secure_zero(pending_, sizeof pending_); }

    void update(std::span<const std::uint8_t> data)
    {
        if (data.empty()) // which may come with no data at all
            return;
        const std::uint8_t* m = data.data();
        std::size_t size = data.size();
        if (pending_size_ > 0) {
            const std::size_t take = std::min(size, block - pending_size_);
            std::memcpy(pending_ + pending_size_, m, take);
            pending_size_ += take;
            m += take;
            size -= take;
            if (pending_size_ < block)
                return;
            core_.blocks(pending_, 1);
            pending_size_ = 0;
        }
        core_.blocks(m, size / block);
        pending_size_ = size % block;
        std::memcpy(pending_, m + size - pending_size_, pending_size_);
    }

    // Writes the tag; the object is spent afterwards.
    void finish(std::uint8_t tag[tag_bytes])
    {
        if (pending_size_ > 0) {
            // A short last block gets its 1 byte here, and no 2^128 bit.
            std::memset(pending_ + pending_size_, 0, block - pending_size_);
            pending_[pending_size_] = 1;
            core_.blocks(pending_, 1, 0);
            pending_size_ = 0;
        }
        core_.finish(tag);
        secure_zero(pending_, sizeof pending_);
    }

private:
    static constexpr std::size_t block = 16;
    Core core_;
    std::uint8_t pending_[block] = {};
    std::size_t pending_size_ = 0;
};

#if defined(__SIZEOF_INT128__)
using Core = Radix44;
#else
using Core = Radix26;
#endif
using Poly1305 = Mac<Core>;

} // namespace sorvane::poly1305
