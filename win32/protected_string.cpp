/*
 * Converts text to DPAPI-sealed base64 and back. Sealing uses the text's raw UTF-16 bytes, and
 * unsealing rebuilds the code units from the recovered bytes. protected_text is written only on
 * success.
 */
#include "protected_string.h"

#include "format2/base64.h"

#include <cstring>
#include <span>
#include <vector>

namespace win32 {

// Windows is little-endian, so a text's memory is already its UTF-16LE bytes.
HRESULT protect_string(std::u16string_view text, ProtectionScope scope, std::string& protected_text)
{
    const std::span plain(reinterpret_cast<const std::uint8_t*>(text.data()), text.size() * sizeof(char16_t));
    std::vector<std::uint8_t> blob;
    const HRESULT status = protect_data(plain, scope, blob);
    if (SUCCEEDED(status))
        protected_text = sorvane::format2::encode_base64(blob);
    return status;
}

std::optional<std::u16string> unprotect_string(std::string_view protected_text)
{
    std::vector<std::uint8_t> blob;
    if (!sorvane::format2::decode_base64(protected_text, blob))
        return std::nullopt;
    const auto plain = unprotect_data(blob);
    // An odd byte count, such as 5 bytes, cannot hold whole 2-byte code units and is rejected.
    if (!plain || plain->bytes().size() % sizeof(char16_t) != 0)
        return std::nullopt;
    std::u16string text(plain->bytes().size() / sizeof(char16_t), u'\0');
    // An empty result skips the copy.
    if (!text.empty())
        std::memcpy(text.data(), plain->bytes().data(), plain->bytes().size());
    return text;
}

} // namespace win32
