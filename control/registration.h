#pragma once
// What DllRegisterServer, DllUnregisterServer and DllInstall write and remove.
namespace sorvanex {

// for_all_users: HKEY_CLASSES_ROOT and the machine's type-library keys; otherwise
// HKEY_CURRENT_USER\Software\Classes and the user's, which needs no administrator.
enum class RegistrationScope { all_users, current_user };

// Both throw win32::OleError; what was written before a failure stays.
void register_server(RegistrationScope scope);
void unregister_server(RegistrationScope scope);

} // namespace sorvanex
