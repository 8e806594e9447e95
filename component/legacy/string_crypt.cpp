#include "string_crypt.h"

#include "cipher_setup.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "text/hex_text.h"

#include <cstring>

namespace sorvane::legacy {
namespace {

// Moves bytes into a work area of their own, wiped when it goes.
std::unique_ptr<SecretBytes> work_area_of(std::string bytes)
{
    WipeOnExit wipe_bytes(bytes);
    auto area = std::make_unique<SecretBytes>(bytes.size());
    if (!bytes.empty())
        std::memcpy(area->data(), bytes.data(), bytes.size());
    return area;
}

// Reads hex text pair by pair. The pair's 8-bit form gives the digits; anything that is
// not a hexadecimal digit counts as 0, and an odd last character is ignored.
std::unique_ptr<SecretBytes> work_area_from_hex(std::u16string_view text)
{
    const std::size_t pairs = text.size() / 2;
    auto area = std::make_unique<SecretBytes>(pairs);
    const auto store = [&](std::size_t i, char high, char low) {
        area->data()[i] = static_cast<std::uint8_t>(hex_digit_value(high) << 4 | hex_digit_value(low));
    };
    std::string bytes = platform::to_8bit(text);
    WipeOnExit wipe_bytes(bytes);
    if (bytes.size() == text.size()) {
        // One byte per character: the whole-text conversion is the pairs' conversion.
        for (std::size_t i = 0; i < pairs; ++i)
            store(i, bytes[2 * i], bytes[2 * i + 1]);
    } else {
        for (std::size_t i = 0; i < pairs; ++i) {
            std::string pair = platform::to_8bit(text.substr(2 * i, 2));
            store(i, pair.size() > 0 ? pair[0] : '\0', pair.size() > 1 ? pair[1] : '\0');
            secure_zero(pair.data(), pair.size());
        }
    }
    return area;
}

std::string_view bytes_of(const SecretBytes& area) { return {reinterpret_cast<const char*>(area.data()), area.size()}; }

} // namespace

std::u16string crypt_string(std::u16string_view key, std::u16string_view text, CryptDirection direction,
                            bool hex_text_form)
{
    KeyDigest digest{};
    const ZeroOnExit forget_digest(digest.data(), digest.size());
    digest_of_8bit_form(key, digest);
    TCE_rijndael cipher;
    key_cipher(cipher, digest);

    const auto area = direction == CryptDirection::encrypt ? work_area_of(platform::to_8bit(text))
                      : hex_text_form                      ? work_area_from_hex(text)
                                                           : work_area_of(platform::bytes_of_byte_text(text));
    crypt_in_place(cipher, direction, area->data(), area->size());

    // A decrypted result is the text itself, read back through the code page.
    return direction == CryptDirection::decrypt ? platform::from_8bit(bytes_of(*area))
           : hex_text_form                      ? hex_text(area->data(), area->size())
                                                : platform::byte_text(bytes_of(*area));
}

} // namespace sorvane::legacy
