/*
 * Builds the text and byte forms of a key from whichever form it was given, and wipes all three
 * buffers when the key goes.
 */
#include "cipher_key.h"

#include "secure_zero.h"
#include "text/utf.h"

namespace sorvane {

CipherKey::CipherKey(std::u16string_view text, const std::string_view* bytes)
{
    if (bytes == nullptr) {
        text_ = text;
        usable_ = !has_lone_surrogate(text);
        bytes_ = utf16_to_utf8(text);
        return;
    }
    bytes_ = *bytes;
    text_ = utf8_to_utf16(*bytes);
    if (!is_utf8(*bytes))
        earlier_bytes_ = utf16_to_utf8(text_);
}

CipherKey::~CipherKey()
{
    secure_zero(text_.data(), text_.size() * sizeof(char16_t));
    secure_zero(bytes_.data(), bytes_.size());
    secure_zero(earlier_bytes_.data(), earlier_bytes_.size());
}

} // namespace sorvane
