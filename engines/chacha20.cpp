#include "chacha20.h"

#include "chacha20_kernels.h"
#include "cpu_features.h"
#include "crypto_path.h"
#include "engine_errors.h"
#include "little_endian.h"
#include "secure_zero.h"

#include <cstring>

namespace sorvane::chacha20 {
namespace {

void initial_state(std::uint32_t state[16], std::span<const std::uint8_t, key_bytes> key,
                   std::span<const std::uint8_t> nonce, std::uint32_t counter)
{
    state[0] = 0x61707865; // "expand 32-byte k"
    state[1] = 0x3320646e;
    state[2] = 0x79622d32;
    state[3] = 0x6b206574;
    for (int i = 0; i < 8; ++i)
        state[4 + i] = load32_le(key.data() + 4 * i);
    state[12] = counter;
    for (int i = 0; i < 3; ++i)
        state[13 + i] = load32_le(nonce.data() + 4 * i);
}

} // namespace

bool vector_available() noexcept { return xor_blocks_sse2 && cpu_features().sse2; }
bool avx2_available() noexcept { return xor_blocks_avx2 && cpu_features().avx2; }

XorBlocksFn active_xor_blocks() noexcept
{
    switch (active_crypto_path()) {
    case CryptoPath::hardware:
        if (avx2_available())
            return xor_blocks_avx2;
        [[fallthrough]];
    case CryptoPath::vector:
        if (vector_available())
            return xor_blocks_sse2;
        [[fallthrough]];
    case CryptoPath::portable:
        break;
    }
    return xor_blocks_portable;
}

void xor_stream(std::span<const std::uint8_t, key_bytes> key, std::span<const std::uint8_t> nonce,
                std::uint32_t counter, std::span<const std::uint8_t> in, std::uint8_t* out)
{
    if (nonce.size() != nonce_bytes)
        throw ECE_cipher("Invalid nonce size");
    const std::uint64_t blocks_needed = (std::uint64_t{in.size()} + block_bytes - 1) / block_bytes;
    if (blocks_needed > (std::uint64_t{1} << 32) - counter)
        throw ECE_cipher("ChaCha20 message too long for its block counter");

    std::uint32_t state[16];
    initial_state(state, key, nonce, counter);
    const std::size_t whole = in.size() / block_bytes;
    active_xor_blocks()(state, in.data(), out, whole);
    if (const std::size_t rest = in.size() % block_bytes; rest != 0) {
        std::uint8_t buffer[block_bytes] = {};
        std::memcpy(buffer, in.data() + whole * block_bytes, rest);
        xor_blocks_portable(state, buffer, buffer, 1);
        std::memcpy(out + whole * block_bytes, buffer, rest);
        secure_zero(buffer, sizeof buffer);
    }
    secure_zero(state, sizeof state);
}

} // namespace sorvane::chacha20
