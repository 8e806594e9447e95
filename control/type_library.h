#pragma once
// The type libraries stored in this library: SorvaneX's as resource TYPELIB 1, the
// Vault's as TYPELIB 2.
#include <oaidl.h>

#include "com_ptr.h"

#include <string>

namespace sorvanex {

enum class OwnLibrary { sorvane_x = 1, vault = 2 };
inline constexpr OwnLibrary own_libraries[] = {OwnLibrary::sorvane_x, OwnLibrary::vault};

// The path that names a library of server to LoadTypeLibEx and in its registration: the
// first TYPELIB resource by the server's path alone, any other by the path, "\\" and its
// number.
std::wstring type_library_path(const std::wstring& server, OwnLibrary which);
// The same for this module.
std::wstring own_type_library_path(OwnLibrary which);

// Throws win32::OleError when the resource cannot be loaded. A fresh load each call: for
// registration, which runs once and must not leave the library cached.
win32::ComPtr<ITypeLib> load_own_type_library(OwnLibrary which = OwnLibrary::sorvane_x);
// From the library cached for the module's lifetime.
win32::ComPtr<ITypeInfo> own_type_info(REFGUID guid, OwnLibrary which = OwnLibrary::sorvane_x);
// Before the module unloads: the caches must not outlive the code that filled them.
void release_cached_type_library();

} // namespace sorvanex
