/*
 * Measures what the key loses in its 8-bit code-page form. Each character, with a surrogate pair
 * taken as one, is converted to 8-bit and back, and one that does not come back unchanged is
 * counted as turned into "?" or into a best fit. lost_key_characters_warning turns the counts into
 * one warning line, or into nothing when both counts are zero.
 */
#include "lossy_key.h"

#include "platform/platform.h"
#include "secret_bytes.h"

namespace sorvane::cli {
namespace {

bool is_pair_at(std::u16string_view text, std::size_t at)
{
    // True only for a high surrogate followed by a low one; a lone or reversed surrogate is taken
    // as a single unit.
    return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF && text[at + 1] >= 0xDC00 &&
           text[at + 1] <= 0xDFFF;
}

std::string characters(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

} // namespace

LostKeyCharacters lost_key_characters(std::u16string_view key)
{
    LostKeyCharacters lost;
    for (std::size_t at = 0; at < key.size();) {
        const std::u16string_view character = key.substr(at, is_pair_at(key, at) ? 2 : 1);
        at += character.size();
        std::u16string became = platform::from_8bit(platform::to_8bit(character));
        // The round-tripped character comes from the key, so it is wiped too.
        WipeOnExit wipe_became(became);
        if (became == character)
            continue;
        // A character that came back as "?" counts as question_mark; any other change counts as
        // best_fit. A "?" in the key itself round-trips unchanged and is not counted.
        ++(became == u"?" ? lost.question_mark : lost.best_fit);
    }
    return lost;
}

std::string lost_key_characters_warning(const LostKeyCharacters& lost)
{
    // An empty string tells the caller there is nothing to warn of.
    if (lost.best_fit == 0 && lost.question_mark == 0)
        return {};
    std::string changes;
    if (lost.best_fit != 0)
        changes = characters(lost.best_fit) + " became the nearest character it has (its best fit, as \"e\" for "
                                              "\"\xC3\xA9\" under code page 932)";
    if (lost.question_mark != 0)
        changes += (changes.empty() ? "" : " and ") + characters(lost.question_mark) + " became \"?\"";
    return "sorvane: warning: the key has characters that its 8-bit code page lacks: " + changes +
           ", so keys that differ only in those characters are the same key\n";
}

} // namespace sorvane::cli
