/*
 * Turns a secret into text that only the same Windows user can turn back. protect_for_user
 * encrypts with win32::protect_data at current-user scope and encodes the blob as base64 on one
 * line. unprotect_for_user decodes and unprotects, and reports any failure as no value.
 */
#include "protected_text.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "app_error.h"
#include "data_protection.h"

namespace testsorvane {

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

std::string protect_for_user(const std::string& secret)
{
    std::vector<std::uint8_t> blob;
    if (const HRESULT status = win32::protect_data(bytes_of(secret), win32::ProtectionScope::current_user, blob);
        FAILED(status))
        raise_status(status);
    constexpr DWORD format = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    const auto size = static_cast<DWORD>(blob.size());
    DWORD length = 0;
    // The first call passes no buffer and only reports the needed length, which counts the
    // terminator; the second call fills the string.
    CryptBinaryToStringA(blob.data(), size, format, nullptr, &length);
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(blob.data(), size, format, text.data(), &length))
        raise_status(HRESULT_FROM_WIN32(GetLastError()));
    text.resize(length);
    // Some systems end base64 with a line break even when asked not to.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0'))
        text.pop_back();
    return text;
}

std::optional<std::string> unprotect_for_user(const std::string& stored)
{
    DWORD size = 0;
    const auto length = static_cast<DWORD>(stored.size());
    if (!CryptStringToBinaryA(stored.data(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return std::nullopt;
    std::vector<BYTE> bytes(size);
    if (!CryptStringToBinaryA(stored.data(), length, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr))
        return std::nullopt;
    const auto secret = win32::unprotect_data(std::span(bytes.data(), size));
    if (!secret)
        return std::nullopt;
    // Copies the released bytes into a std::string, so any byte value, including zero, is kept.
    return std::string(secret->bytes().begin(), secret->bytes().end());
}

} // namespace testsorvane
