// EncryptString and DecryptString: CBC over the text's 8-bit form, nothing padded, so
// n characters give n bytes, returned as hex text (2n digits) or byte text.
#include "cipher_setup.h"
#include "platform/platform.h"
#include "secret_bytes.h"
#include "sorvane.h"
#include "text/hex_text.h"

#include <algorithm>
#include <cstring>

namespace sorvane {
namespace {

// Copies the 8-bit form of `text` into a work area sized to hold it and at least
// `length` bytes. A code page that is not one byte per character still works on the
// first `length` bytes, which is what every stored string was made with.
std::unique_ptr<SecretBytes> work_area_with(std::u16string_view text, std::size_t length)
{
    std::string bytes = platform::to_8bit(text);
    WipeOnExit wipe_bytes(bytes);
    auto area = std::make_unique<SecretBytes>(std::max(length, bytes.size()) + 1);
    std::memcpy(area->data(), bytes.data(), bytes.size());
    return area;
}

// Reads hex text pair by pair. The pair's 8-bit form gives the digits; anything that is
// not a hexadecimal digit counts as 0, and an odd last character is ignored.
std::unique_ptr<SecretBytes> work_area_from_hex(std::u16string_view text)
{
    const std::size_t pairs = text.size() / 2;
    auto area = std::make_unique<SecretBytes>(pairs + 1);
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

std::u16string byte_text(const SecretBytes& area, std::size_t length)
{
    return platform::from_8bit(std::string_view(reinterpret_cast<const char*>(area.data()), length));
}

} // namespace

std::u16string TSorvane::EncryptString(std::u16string_view Key, std::u16string_view InString)
{
    return CryptString(Key, InString, CryptDirection::encrypt);
}

std::u16string TSorvane::DecryptString(std::u16string_view Key, std::u16string_view InString)
{
    return CryptString(Key, InString, CryptDirection::decrypt);
}

std::u16string TSorvane::CryptString(std::u16string_view key, std::u16string_view text, CryptDirection direction)
{
    const ZeroOnExit forget_digest(digest_.data(), digest_.size());
    DigestOf8bitForm(key);
    TCE_rijndael cipher;
    key_cipher(cipher, digest_);

    const bool hex_input = direction == CryptDirection::decrypt && HexEncryptStrings();
    const std::size_t length = hex_input ? text.size() / 2 : text.size();
    const auto area = hex_input ? work_area_from_hex(text) : work_area_with(text, length);
    crypt_in_place(cipher, direction, area->data(), length);

    // A decrypted result is the text itself, so it is always byte text.
    return direction == CryptDirection::encrypt && HexEncryptStrings() ? hex_text(area->data(), length)
                                                                       : byte_text(*area, length);
}

} // namespace sorvane
