/*
 * Wraps the registry calls that registration makes, and turns any status other than ERROR_SUCCESS
 * into a win32::OleError that carries that status as an HRESULT.
 */
#include "registry_key.h"

#include "error_guard.h"

namespace sorvanex {
namespace {

void check(LSTATUS status, const char* what)
{
    if (status != ERROR_SUCCESS)
        throw win32::OleError(HRESULT_FROM_WIN32(status), what);
}

} // namespace

RegistryKey::RegistryKey(HKEY root, const std::wstring& path)
{
    check(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key_.put(),
                          nullptr),
          "A registry key cannot be created");
}

void RegistryKey::set_string(const std::wstring& name, const std::wstring& value)
{
    // REG_SZ data is sized in bytes and must include the terminating null, so a 5-character value
    // gives (5 + 1) * 2 = 12 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    check(RegSetValueExW(key_.get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value.c_str()), bytes),
          "A registry value cannot be written");
}

void delete_registry_key(HKEY root, const std::wstring& path)
{
    const LSTATUS status = RegDeleteKeyW(root, path.c_str());
    // A key that was never written, or was already removed, counts as deleted and throws nothing.
    if (status != ERROR_FILE_NOT_FOUND)
        check(status, "A registry key cannot be deleted");
}

} // namespace sorvanex
