/*
 * Turns script-supplied lists into age recipients and identities, and turns age statuses into
 * Vault result codes. for_each_key splits each item into keys at separators. An identity item is
 * recognised by its prefix; any other identity item is read as a file and parsed whole. Any key or
 * file that fails makes the whole list empty, so a caller never gets a partial set.
 */
#include "age_key_lists.h"

#include "io/filler.h"
#include "platform/platform.h"
#include "result_codes.h"
#include "secret_bytes.h"
#include "text/utf.h"
#include "utf8_secret.h"

#include <algorithm>
#include <cctype>

namespace sorvane {
namespace {

// An identity file is a few lines; anything far larger is not one.
constexpr std::size_t identity_file_limit = 1 << 20;

// The separators are comma, space, and the control characters tab through carriage return (9 to
// 13): tab, line feed, vertical tab, form feed and carriage return.
bool is_separator(char c) { return c == ',' || c == ' ' || (c >= '\t' && c <= '\r'); }

// Calls `take` with each key in `text`; false as soon as one returns false.
template<class Take>
bool for_each_key(std::string_view text, const Take& take)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (is_separator(text[at])) {
            ++at;
            continue;
        }
        // From `at`, which is not a separator, the key runs to the next separator or to the text's
        // end. For "a, b" the keys are "a" then "b"; the comma and the space are skipped one at a
        // time.
        const auto end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), is_separator);
        const auto length = static_cast<std::size_t>(end - text.begin()) - at;
        if (!take(text.substr(at, length)))
            return false;
        at += length;
    }
    return true;
}

std::string_view text_of(const Utf8Secret& utf8)
{
    return {reinterpret_cast<const char*>(utf8.bytes().data()), utf8.bytes().size()};
}

bool holds_identities(std::string_view text)
{
    constexpr std::string_view prefix = "AGE-SECRET-KEY-";
    // Leading separators are skipped, so an item with white space before its first key still
    // counts. Each text character is upper-cased before the compare, which makes the prefix match
    // case-insensitive.
    const auto first = std::find_if_not(text.begin(), text.end(), is_separator);
    const std::string_view rest(first, text.end());
    return rest.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), rest.begin(), [](char a, char b) {
               return a == std::toupper(static_cast<unsigned char>(b));
           });
}

bool add_identities_from_file(std::u16string_view path, std::vector<age::Identity>& identities)
{
    auto file = platform::File::open_for_reading(path);
    if (!file)
        return false;
    // One byte more than the limit is asked for, so a file that fills the buffer is known to be
    // too large rather than silently cut at the limit.
    SecretBytes content(identity_file_limit + 1);
    const auto got = io::Filler([&file](std::span<std::uint8_t> buffer) {
                         return file->read(buffer.data(), buffer.size());
                     }).fill(std::span(content.data(), content.size()));
    if (!got || *got > identity_file_limit)
        return false;
    auto parsed = age::parse_identities({reinterpret_cast<const char*>(content.data()), *got});
    if (!parsed)
        return false;
    // Identities are appended only after the whole file has parsed, so a failing file adds none.
    std::move(parsed->begin(), parsed->end(), std::back_inserter(identities));
    return true;
}

} // namespace

std::int32_t result_of_age(age::Status status)
{
    switch (status) {
    case age::Status::ok: return result_success;
    // Input that is not age at all is "not encrypted" for a member that reads only age.
    case age::Status::not_age:
    case age::Status::no_match: return result_key_check_mismatch;
    case age::Status::read_failed: return result_input_unopenable;
    case age::Status::out_of_memory: return result_out_of_memory;
    case age::Status::parameters_refused: return result_empty_key;
    // Nothing was written that could be kept: the output is what failed.
    case age::Status::random_failed:
    case age::Status::write_failed: return result_output_failed;
    case age::Status::damaged: return result_damaged;
    }
    // Only a value outside the enumerators gets here, and it is reported as damaged.
    return result_damaged;
}

std::optional<std::vector<age::Recipient>> recipients_from(std::span<const std::u16string> items)
{
    std::vector<age::Recipient> recipients;
    for (const std::u16string& item : items) {
        const bool parsed = for_each_key(utf16_to_utf8(item), [&](std::string_view key) {
            const auto recipient = age::Recipient::parse(key);
            if (recipient)
                recipients.push_back(*recipient);
            return recipient.has_value();
        });
        if (!parsed)
            return {};
    }
    // Items that hold only separators still parse, so a list of blank items ends here as empty.
    if (recipients.empty())
        return {};
    return recipients;
}

std::optional<std::vector<age::Identity>> identities_from(std::span<const std::u16string> items)
{
    std::vector<age::Identity> identities;
    for (const std::u16string& item : items) {
        const Utf8Secret utf8(item);
        const std::string_view text = text_of(utf8);
        // An empty or blank item is skipped, so it is never opened as a path.
        if (std::all_of(text.begin(), text.end(), is_separator))
            continue;
        const bool parsed = holds_identities(text) ? for_each_key(text,
                                                                  [&](std::string_view key) {
                                                                      auto identity = age::Identity::parse(key);
                                                                      if (identity)
                                                                          identities.push_back(std::move(*identity));
                                                                      return identity.has_value();
                                                                  })
                                                   : add_identities_from_file(item, identities);
        if (!parsed)
            return {};
    }
    if (identities.empty())
        return {};
    return identities;
}

} // namespace sorvane
