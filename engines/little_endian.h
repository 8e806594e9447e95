#pragma once
// Loads and stores of little-endian words, as the byte-oriented specifications of
// ChaCha20, Poly1305 and X25519 define them; compilers turn these into plain moves.
#include <cstdint>

namespace sorvane {

inline std::uint32_t load32_le(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline std::uint64_t load64_le(const std::uint8_t* p)
{
    return std::uint64_t{load32_le(p)} | std::uint64_t{load32_le(p + 4)} << 32;
}

inline void store32_le(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void store64_le(std::uint8_t* p, std::uint64_t v)
{
    store32_le(p, static_cast<std::uint32_t>(v));
    store32_le(p + 4, static_cast<std::uint32_t>(v >> 32));
}

} // namespace sorvane
