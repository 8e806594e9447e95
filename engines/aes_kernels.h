#pragma once
#include <cstddef>
#include <cstdint>

namespace sorvane::aes {

// Round keys as TCE_rijndael keeps them: row r holds round key r in its first four
// words, each word the four key bytes in memory order (byte 0 lowest), so a row's
// first 16 bytes are the round key exactly as FIPS-197 lays it out.
using RoundKeys = std::uint32_t[15][8];

struct Kernels {
    void (*encrypt_block)(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16]);
    void (*decrypt_block)(const RoundKeys& keys, unsigned rounds, const std::uint8_t in[16], std::uint8_t out[16]);
    // Whole-block CBC over `blocks` blocks; `chain` carries in and out. In and out are
    // the same buffer or do not overlap.
    void (*cbc_encrypt)(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                        std::uint8_t* out, std::size_t blocks);
    void (*cbc_decrypt)(const RoundKeys& keys, unsigned rounds, std::uint8_t chain[16], const std::uint8_t* in,
                        std::uint8_t* out, std::size_t blocks);
    // Encrypts `blocks` independent blocks (counter mode's keystream), so that kernels
    // that work on several blocks at once can. In and out as for CBC.
    void (*encrypt_blocks)(const RoundKeys& keys, unsigned rounds, const std::uint8_t* in, std::uint8_t* out,
                           std::size_t blocks);
};

extern const Kernels portable_kernels;
// Null when the build cannot produce AES-NI code for this target.
extern const Kernels* const aesni_kernels;
// SSSE3 vector-permute AES for x86 without AES-NI; null when the build cannot produce it.
extern const Kernels* const vperm_kernels;

// The kernels of the active crypto path.
const Kernels& active_kernels() noexcept;

// Key schedule, shared by every path: fills the encryption round keys from the first
// 4*nk key bytes and returns Nr; derives the equivalent-inverse-cipher keys.
unsigned expand_key(const std::uint8_t* key, unsigned nk, RoundKeys& enc);
void derive_decryption_keys(const RoundKeys& enc, unsigned rounds, RoundKeys& dec);

} // namespace sorvane::aes
