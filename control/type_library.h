#pragma once
// The type library stored in this library as resource TYPELIB 1.
#include <oaidl.h>

#include "com_ptr.h"

namespace sorvanex {

// Throws win32::OleError when the resource cannot be loaded. A fresh load each call: for
// registration, which runs once and must not leave the library cached.
win32::ComPtr<ITypeLib> load_own_type_library();
// From the library cached for the module's lifetime.
win32::ComPtr<ITypeInfo> own_type_info(REFGUID guid);
// Before the module unloads: the cache must not outlive the code that filled it.
void release_cached_type_library();

} // namespace sorvanex
