/*
 * Builds and parses temporary output names: a fixed start, the writer's decimal process id, '-',
 * six random letters or digits, then the end text. new_temporary_name joins temporary_name_start,
 * random characters and temporary_name_end. writer_of_temporary runs the reverse check for both
 * narrow and UTF-16 names through one template, so both accept exactly the same shapes.
 */
#include "temporary_names.h"

#include "system_random.h"

#include <array>

namespace sorvane::platform {
namespace {

constexpr std::string_view name_start = ".sorvane-";

// Each ASCII character is widened to Char before it is compared, so one prefix text serves both
// char and char16_t names.
template<class Char>
bool starts_with(std::basic_string_view<Char> text, std::string_view ascii)
{
    if (text.size() < ascii.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i)
        if (text[i] != Char(ascii[i]))
            return false;
    return true;
}

template<class Char>
bool letter_or_digit(Char c)
{
    return (c >= Char('0') && c <= Char('9')) || (c >= Char('a') && c <= Char('z')) ||
           (c >= Char('A') && c <= Char('Z'));
}

template<class Char>
std::optional<std::uint32_t> writer_of(std::basic_string_view<Char> name)
{
    if (!starts_with(name, name_start))
        return std::nullopt;
    name.remove_prefix(name_start.size());
    std::uint64_t pid = 0;
    std::size_t digits = 0;
    // Digits are read up to the first non-digit. The check after each digit stops once the id
    // passes 32 bits, so a long run of digits cannot overflow the 64-bit sum.
    for (; digits < name.size() && name[digits] >= Char('0') && name[digits] <= Char('9'); ++digits) {
        pid = pid * 10 + static_cast<std::uint64_t>(name[digits] - Char('0'));
        if (pid > UINT32_MAX)
            return std::nullopt;
    }
    // Rejects an empty id, a leading zero such as "007" (so each id has one spelling), and an id
    // not followed by '-'. The digits >= size test keeps name[digits] in range.
    if (digits == 0 || name[0] == Char('0') || digits >= name.size() || name[digits] != Char('-'))
        return std::nullopt;
    name.remove_prefix(digits + 1);
    // What is left must be exactly the random part plus the end, e.g. "aB3x9Z.tmp"; a character
    // too many or too few fails.
    if (name.size() != temporary_name_random_length + temporary_name_end.size() ||
        !starts_with(name.substr(temporary_name_random_length), temporary_name_end))
        return std::nullopt;
    for (std::size_t i = 0; i < temporary_name_random_length; ++i)
        if (!letter_or_digit(name[i]))
            return std::nullopt;
    return static_cast<std::uint32_t>(pid);
}

} // namespace

std::string temporary_name_start(std::uint32_t pid) { return std::string(name_start) + std::to_string(pid) + "-"; }

std::string new_temporary_name(std::uint32_t pid)
{
    constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::array<std::uint8_t, temporary_name_random_length> random{};
    fill_system_random(random);
    std::string name = temporary_name_start(pid);
    for (const std::uint8_t byte : random)
        name += alphabet[byte % alphabet.size()];
    return name.append(temporary_name_end);
}

std::optional<std::uint32_t> writer_of_temporary(std::string_view name) { return writer_of(name); }

std::optional<std::uint32_t> writer_of_temporary(std::u16string_view name) { return writer_of(name); }

} // namespace sorvane::platform
