/*
 * Wraps CryptProtectData and CryptUnprotectData over byte spans, with UI forbidden. protect_data
 * copies the sealed bytes into the caller's vector and returns failure as an HRESULT.
 * unprotect_data hands back the API's own buffer inside a LocalBlob, which zeroes and frees that
 * buffer when destroyed.
 */
#include "data_protection.h"

#include <utility>

namespace win32 {
namespace {

// The API takes its input through a non-const pointer but does not write it.
DATA_BLOB blob_of(std::span<const std::uint8_t> bytes)
{
    return {static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

constexpr DWORD flags_of(ProtectionScope scope)
{
    // local_machine adds CRYPTPROTECT_LOCAL_MACHINE, while current_user adds nothing.
    const DWORD machine = scope == ProtectionScope::local_machine ? CRYPTPROTECT_LOCAL_MACHINE : 0;
    return CRYPTPROTECT_UI_FORBIDDEN | machine;
}

} // namespace

// The source is left as an empty blob, so only one destructor frees the buffer.
LocalBlob::LocalBlob(LocalBlob&& other) noexcept : blob_(std::exchange(other.blob_, DATA_BLOB{})) {}

LocalBlob::~LocalBlob()
{
    if (blob_.pbData) {
        SecureZeroMemory(blob_.pbData, blob_.cbData);
        LocalFree(blob_.pbData);
    }
}

HRESULT protect_data(std::span<const std::uint8_t> plain, ProtectionScope scope, std::vector<std::uint8_t>& blob)
{
    DATA_BLOB input = blob_of(plain);
    LocalBlob output;
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, flags_of(scope), output.put()))
        return HRESULT_FROM_WIN32(GetLastError());
    // Copies the sealed bytes out. The API's buffer is then zeroed and freed as output goes out of
    // scope.
    blob.assign(output.bytes().begin(), output.bytes().end());
    return S_OK;
}

std::optional<LocalBlob> unprotect_data(std::span<const std::uint8_t> blob)
{
    DATA_BLOB input = blob_of(blob);
    LocalBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, output.put()))
        return std::nullopt;
    return output;
}

} // namespace win32
