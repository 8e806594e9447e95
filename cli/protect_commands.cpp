/*
 * Runs the protect and unprotect commands. protect reads a UTF-8 text, converts it to UTF-16, has
 * the platform protect it, and prints the result. unprotect reverses these steps and prints the
 * text without a newline. Copies that hold the secret text are wiped by WipeOnExit on every
 * return. Exit statuses are exit_usage where the platform lacks the service, 1 for an unreadable
 * file, exit_bad_text for text that cannot be converted, 2 when protection is refused, and 5 for
 * input that cannot be opened.
 */
#include "protect_commands.h"

#include "exit_status.h"
#include "key_source.h"
#include "secret_bytes.h"
#include "text/utf.h"
#include "text_protection.h"

#include <iostream>
#include <iterator>
#include <optional>

namespace sorvane::cli {
namespace {

constexpr const char* unavailable =
    "works only on Windows: it uses the Windows data-protection API, which this system does not have";

// The whole of `source` into `text`, or the exit status of why not. The caller wipes `text`.
std::optional<int> read_source(std::string_view command, const std::string& source, SharedReading shared,
                               std::string& text)
{
    if (source == "-") {
        // "-" takes all of standard input up to its end.
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return std::nullopt;
    }
    if (const auto error = read_secret_file(source, "input file", text, shared)) {
        std::cerr << "sorvane: " << command << ": " << error->message << '\n';
        return 1;
    }
    return std::nullopt;
}

std::string_view without_line_end(std::string_view text)
{
    // Drops every trailing "\n" and "\r", so "abc\r\n" becomes "abc". This lets the line protect
    // prints be read back whatever its line ending.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

int protect_command(const std::string& source, bool for_machine)
{
    if (!platform_protects_text()) {
        std::cerr << "sorvane: protect " << unavailable << '\n';
        return exit_usage;
    }
    std::string plain;
    // The wipe is set up before reading, so every early return below still wipes whatever was
    // read.
    const WipeOnExit wipe_plain(plain);
    if (const auto status = read_source("protect", source, SharedReading::warn, plain))
        return *status;
    if (!is_utf8(plain)) {
        std::cerr << "sorvane: protect: the text is not UTF-8; nothing was protected\n";
        return exit_bad_text;
    }
    // Conversion comes only after the UTF-8 check has passed.
    std::u16string text = utf8_to_utf16(plain);
    const WipeOnExit wipe_text(text);
    const auto protected_text = protect_text(text, for_machine);
    if (!protected_text) {
        std::cerr << "sorvane: protect: Windows refused to protect the text\n";
        return 2;
    }
    std::cout << *protected_text << '\n';
    return 0;
}

int unprotect_command(const std::string& source)
{
    if (!platform_protects_text()) {
        std::cerr << "sorvane: unprotect " << unavailable << '\n';
        return exit_usage;
    }
    std::string input;
    // Unlike the plain text, input holds only the protected form and is not wrapped in WipeOnExit.
    if (const auto status = read_source("unprotect", source, SharedReading::fine, input))
        return *status;
    auto text = unprotect_text(without_line_end(input));
    if (!text) {
        std::cerr << "sorvane: unprotect: the input is not protected text that this user or machine can open: "
                     "damaged, or protected by another user or on another machine\n";
        return 5;
    }
    const WipeOnExit wipe_text(*text);
    // The wipe above is already in place, so this refusal also wipes the opened text.
    if (has_lone_surrogate(*text)) {
        std::cerr << "sorvane: unprotect: the text holds a lone UTF-16 surrogate, which has no UTF-8 form\n";
        return exit_bad_text;
    }
    std::string plain = utf16_to_utf8(*text);
    const WipeOnExit wipe_plain(plain);
    // No newline is added, so the output is exactly the text that was protected.
    std::cout << plain;
    return 0;
}

} // namespace sorvane::cli
