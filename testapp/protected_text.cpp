#include "protected_text.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "app_error.h"

namespace testsorvane {

namespace {

// Frees the buffers that the data-protection API allocates for its output.
class LocalBlob {
public:
    LocalBlob() = default;
    LocalBlob(const LocalBlob&) = delete;
    LocalBlob& operator=(const LocalBlob&) = delete;
    ~LocalBlob()
    {
        if (blob.pbData) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
    DATA_BLOB blob{};
};

DATA_BLOB blob_of(const void* data, size_t size)
{
    return {static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(data))};
}

} // namespace

std::string protect_for_user(const std::string& secret)
{
    DATA_BLOB input = blob_of(secret.data(), secret.size());
    LocalBlob output;
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        raise_status(HRESULT_FROM_WIN32(GetLastError()));
    constexpr DWORD format = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    CryptBinaryToStringA(output.blob.pbData, output.blob.cbData, format, nullptr, &length);
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(output.blob.pbData, output.blob.cbData, format, text.data(), &length))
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
    DATA_BLOB input = blob_of(bytes.data(), size);
    LocalBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
}

} // namespace testsorvane
