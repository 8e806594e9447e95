#pragma once
// The two byte-level steps of the key schedule, per path: SubWord for the expansion
// (FIPS-197 section 5.2) and InvMixColumns on a round key for the equivalent inverse
// cipher (section 5.3.5). Neither may look anything up by key byte.
#include <cstdint>

namespace sorvane::aes {

struct KeySteps {
    std::uint32_t (*sub_word)(std::uint32_t word);
    void (*inverse_mix_columns)(std::uint32_t round_key[4]);
};

extern const KeySteps portable_key_steps;
// AESKEYGENASSIST and AESIMC; null when the build cannot produce AES-NI code.
extern const KeySteps* const aesni_key_steps;

} // namespace sorvane::aes
