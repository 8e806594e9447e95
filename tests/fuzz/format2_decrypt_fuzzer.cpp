// Format-2 decryption of arbitrary input. The first byte chooses: even, the rest follows
// a valid header for the key "k" (so the chunks are what gets fuzzed); odd, the rest is
// the whole input. Besides the sanitizers' checks: only whole verified chunks are ever
// released, and an input that decrypts is exactly what encryption makes of its plaintext.
#include "stream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace format2 = sorvane::format2;
namespace io = sorvane::io;

const Bytes key{'k'};
constexpr format2::KdfParams cost{10, 1, 1};
constexpr std::array<std::uint8_t, format2::salt_size> salt{};
constexpr std::array<std::uint8_t, format2::nonce_prefix_size> nonce_prefix{};

io::Writer append_to(Bytes& out)
{
    return [&out](std::span<const std::uint8_t> data) {
        out.insert(out.end(), data.begin(), data.end());
        return true;
    };
}

const Bytes& valid_header()
{
    static const Bytes header = [] {
        Bytes sealed;
        format2::encrypt_with(key, cost, salt, nonce_prefix, io::memory_reader({}), append_to(sealed));
        return Bytes(sealed.begin(), sealed.begin() + format2::header_size);
    }();
    return header;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Bytes input = data[0] % 2 == 0 ? valid_header() : Bytes{};
    input.insert(input.end(), data + 1, data + size);

    Bytes released;
    const format2::Status status = format2::decrypt(key, io::memory_reader(input), append_to(released));
    if (status != format2::Status::ok) {
        if (released.size() % format2::chunk_size != 0)
            std::abort();
        return 0;
    }
    Bytes again;
    if (input.size() < format2::header_size)
        std::abort();
    std::array<std::uint8_t, format2::salt_size> input_salt;
    std::array<std::uint8_t, format2::nonce_prefix_size> input_prefix;
    std::copy_n(input.begin() + format2::offset::salt, input_salt.size(), input_salt.begin());
    std::copy_n(input.begin() + format2::offset::nonce_prefix, input_prefix.size(), input_prefix.begin());
    const format2::KdfParams input_cost{input[format2::offset::log2_n], input[format2::offset::r],
                                        input[format2::offset::p]};
    if (format2::encrypt_with(key, input_cost, input_salt, input_prefix, io::memory_reader(released),
                              append_to(again)) != format2::Status::ok ||
        again != input)
        std::abort();
    return 0;
}
