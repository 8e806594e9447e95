#pragma once
// The legacy format keys its cipher with the key's 8-bit code-page form, where a
// character the code page lacks becomes its best fit ("é" is "e" under code page 932)
// or "?". Keys that differ only in such characters are then one key.
#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::cli {

// How the key's characters that its 8-bit form cannot hold were changed there. Counts
// only: the warning that reports them must not show the key.
struct LostKeyCharacters {
    std::size_t best_fit = 0; // became another character the code page has
    std::size_t question_mark = 0; // became "?"
};
LostKeyCharacters lost_key_characters(std::u16string_view key);

// The warning for them, or empty when the 8-bit form holds every character.
std::string lost_key_characters_warning(const LostKeyCharacters& lost);

} // namespace sorvane::cli
