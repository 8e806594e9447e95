// age decryption of arbitrary input, binary or armored, with the identity most of
// age's testkit uses (so its vectors make a seed corpus that reaches the payload).
// No passphrase is given: scrypt stanzas are parsed and refused without the work.
// Besides the sanitizers' checks: only whole verified chunks are released before a
// failure, and nothing at all before the header verified.
#include "age.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace age = sorvane::age;

constexpr std::size_t chunk_size = 64 * 1024;

const age::Identity& testkit_identity()
{
    static const age::Identity identity =
        *age::Identity::parse("AGE-SECRET-KEY-1EGTZVFFV20835NWYV6270LXYVK2VKNX2MMDKWYKLMGR48UAWX40Q2P2LM0");
    return identity;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes released;
    const age::Status status =
        age::decrypt({std::span(&testkit_identity(), 1), std::nullopt},
                     sorvane::io::memory_reader(std::span(data, size)), [&](std::span<const std::uint8_t> part) {
                         released.insert(released.end(), part.begin(), part.end());
                         return true;
                     });
    if (status == age::Status::ok)
        return 0;
    if (released.size() % chunk_size != 0 || (status != age::Status::damaged && !released.empty()))
        std::abort();
    return 0;
}
