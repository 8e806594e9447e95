/*
 * Runs the string commands on TEXT, which is the first operand, or all of standard input for "-".
 * Encryption uses age to recipients when any are set, the legacy cipher under --legacy, and format
 * 2 otherwise. Decryption tries, in this order, age with identities, legacy byte text under
 * --bytes, format-2 text, and finally legacy hex. Plaintext buffers are wiped once used. Failures
 * go through `report_string_failure`, which prints the result text and returns the negated code.
 */
#include "runner.h"

#include "console.h"
#include "format2/text.h"
#include "secret_bytes.h"
#include "sha256.h"
#include "platform/platform.h"
#include "text/hex_text.h"
#include "text/utf.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace sorvane::cli {
namespace {

std::string read_all_standard_input()
{
    // Reads to the end of the stream, keeping every byte as it came.
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    // A view only: `text` must outlive the span.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool is_even_length_hex(std::string_view text)
{
    // Empty text passes, since a length of zero is even.
    return text.size() % 2 == 0 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

} // namespace

// TEXT's bytes, or all of standard input for "-".
std::string Runner::text_operand_bytes()
{
    // operands[0] is read unchecked, so these commands need at least one operand.
    const std::string& text = invocation_.operands[0];
    return text == "-" ? read_all_standard_input() : text;
}

// TEXT as text, for the legacy format and checksums.
std::u16string Runner::text_operand() { return utf8_to_utf16(text_operand_bytes()); }

// Format 2 and age seal the bytes as they are, whatever they hold.
int Runner::encrypt_string(const CipherKey& key)
{
    if (!age_.recipients.empty())
        return encrypt_string_to_recipients();
    if (invocation_.legacy) {
        // The legacy cipher works on UTF-16 text, so TEXT is converted from UTF-8 first.
        print_result(sorvane_.EncryptString(key.text(), text_operand()), invocation_.bytes);
        return 0;
    }
    std::string plain = text_operand_bytes();
    // The plaintext is wiped on every return path, including a failed encryption.
    WipeOnExit wipe_plain(plain);
    std::string sealed;
    const auto code = vault_.EncryptBytes(key, bytes_of(plain), sealed);
    if (code != result_success)
        return report_string_failure(code);
    std::cout << sealed << '\n';
    return 0;
}

// Armored age: its lines end with a newline already.
int Runner::encrypt_string_to_recipients()
{
    std::string plain = text_operand_bytes();
    WipeOnExit wipe_plain(plain);
    std::string sealed;
    const io::Writer writer = [&sealed](std::span<const std::uint8_t> data) {
        sealed.append(reinterpret_cast<const char*>(data.data()), data.size());
        return true;
    };
    // Armor is always asked for here, whatever --armor says, so the result prints as text.
    const auto status = age::encrypt_to(age_.recipients, {.armor = true}, io::memory_reader(bytes_of(plain)), writer);
    if (status != age::Status::ok)
        return report_string_failure(result_of_age(status));
    std::cout << sealed;
    return 0;
}

// Age text opened by an identity; nothing is printed unless all of it verified.
int Runner::decrypt_string_with_identities()
{
    const std::string text = text_operand_bytes();
    std::vector<std::uint8_t> plain;
    const io::Writer writer = [&plain](std::span<const std::uint8_t> data) {
        plain.insert(plain.end(), data.begin(), data.end());
        return true;
    };
    const auto status =
        age::decrypt({.identities = age_.identities, .passphrase = {}}, io::memory_reader(bytes_of(text)), writer);
    // Input that is not age gets its own message and exit_bad_text instead of a result code.
    if (status == age::Status::not_age) {
        std::cerr << "sorvane: decrypt-string: the text is not age, as encrypt-string --to prints it\n";
        return exit_bad_text;
    }
    // The writer has gathered the whole plaintext by now, so a failure partway through prints
    // nothing.
    if (status == age::Status::ok)
        std::cout.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()))
            << '\n';
    // Wiped whether the decryption succeeded or not.
    secure_zero(plain.data(), plain.size());
    return status == age::Status::ok ? 0 : report_string_failure(result_of_age(status));
}

// Format-2 text is told by its start. Legacy byte text may hold any byte, which a
// command line cannot carry; "-" reads it raw. Legacy hex text is refused unless it
// is what encrypt-string prints.
int Runner::decrypt_string(const CipherKey& key)
{
    if (!age_.identities.empty())
        return decrypt_string_with_identities();
    const std::string& operand = invocation_.operands[0];
    if (invocation_.bytes) {
        // "-" turns raw input bytes into byte text; an operand on the command line is read as
        // UTF-8.
        const auto text = operand == "-" ? platform::byte_text(read_all_standard_input()) : utf8_to_utf16(operand);
        print_result(sorvane_.DecryptString(key.text(), text), false);
        return 0;
    }
    std::string text = operand == "-" ? read_all_standard_input() : operand;
    // Only standard input loses trailing line ends, so piped "abc\r\n" becomes "abc"; an operand
    // is taken exactly as given.
    while (operand == "-" && !text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (format2::looks_like_format2_text(text)) {
        std::vector<std::uint8_t> plain;
        if (const auto code = vault_.DecryptBytes(key, text, plain); code != result_success)
            return report_string_failure(code);
        std::cout.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()))
            << '\n';
        secure_zero(plain.data(), plain.size());
        return 0;
    }
    // Anything that is neither format 2 nor even-length hex is refused before the legacy cipher
    // sees it.
    if (!is_even_length_hex(text)) {
        std::cerr << "sorvane: decrypt-string: the text is neither format-2 text nor hexadecimal of even "
                     "length, as encrypt-string prints them (use --bytes for raw bytes)\n";
        return exit_bad_text;
    }
    print_result(sorvane_.DecryptString(key.text(), utf8_to_utf16(text)), false);
    return 0;
}

int Runner::report_string_failure(std::int32_t code) const
{
    std::cerr << result_text(operation(), code) << '\n';
    return -code;
}

int Runner::checksum_string(const CipherKey&)
{
    const std::u16string text = text_operand();
    // With --empty-digest, empty text gives SHA-256 of no input, from Init followed directly by
    // Final; otherwise StringChecksum handles the empty case.
    if (text.empty() && invocation_.empty_digest) {
        std::uint8_t digest[32];
        TCE_sha256 hash;
        hash.Init();
        hash.Final(digest);
        // The 32 digest bytes go out as byte text with --bytes, and as hex text otherwise.
        print_result(invocation_.bytes ? platform::byte_text({reinterpret_cast<const char*>(digest), 32})
                                       : hex_text(digest, sizeof digest),
                     invocation_.bytes);
        return 0;
    }
    print_result(sorvane_.StringChecksum(text), invocation_.bytes);
    return 0;
}

} // namespace sorvane::cli
