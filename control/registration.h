#pragma once
// What DllRegisterServer, DllUnregisterServer and DllInstall write and remove.
#include <string>
#include <vector>

namespace sorvanex {

// for_all_users: HKEY_CLASSES_ROOT and the machine's type-library keys; otherwise
// HKEY_CURRENT_USER\Software\Classes and the user's, which needs no administrator.
enum class RegistrationScope { all_users, current_user };

struct RegistryEntry {
    std::wstring key; // below the classes root
    std::wstring name; // empty: the key's default value
    std::wstring value;
};

// The class keys registration writes for the server at path: the one table that
// regsvr32's registration and the installer's registry entries both come from.
std::vector<RegistryEntry> class_registry_entries(const std::wstring& path);

// Both throw win32::OleError; what was written before a failure stays.
void register_server(RegistrationScope scope);
void unregister_server(RegistrationScope scope);

} // namespace sorvanex
