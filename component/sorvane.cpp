/*
 * TSorvane's string and file members pass straight to the legacy routines, and the string members
 * also pass the HexEncryptStrings choice. DigestText renders the 32-byte digest buffer that
 * DigestOf8bitForm fills.
 */
#include "sorvane.h"

#include "legacy/cipher_setup.h"
#include "legacy/file_crypt.h"
#include "legacy/string_crypt.h"
#include "platform/platform.h"
#include "text/hex_text.h"

namespace sorvane {

std::u16string TSorvane::EncryptString(std::u16string_view Key, std::u16string_view InString)
{
    return legacy::crypt_string(Key, InString, CryptDirection::encrypt, HexEncryptStrings());
}

std::u16string TSorvane::DecryptString(std::u16string_view Key, std::u16string_view InString)
{
    return legacy::crypt_string(Key, InString, CryptDirection::decrypt, HexEncryptStrings());
}

std::int32_t TSorvane::EncryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                   const platform::NativePath& OutPath, const Progress& progress)
{
    return legacy::encrypt_file(Key, InPath, OutPath, progress);
}

std::int32_t TSorvane::DecryptFile(std::u16string_view Key, const platform::NativePath& InPath,
                                   const platform::NativePath& OutPath, const Progress& progress)
{
    return legacy::decrypt_file(Key, InPath, OutPath, progress);
}

void TSorvane::DigestOf8bitForm(std::u16string_view text) { digest_of_8bit_form(text, digest_); }

std::u16string TSorvane::DigestText() const
{
    // Hex gives 64 upper-case digits for the 32 bytes; otherwise platform::byte_text makes one
    // character per byte.
    if (HexChecksum())
        return hex_text(digest_.data(), digest_.size());
    return platform::byte_text(std::string_view(reinterpret_cast<const char*>(digest_.data()), digest_.size()));
}

} // namespace sorvane
