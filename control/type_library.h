#pragma once
// The type library stored in this library as resource TYPELIB 1.
#include <oaidl.h>

#include "com_ptr.h"

namespace sorvanex {

// Throws OleError when the resource cannot be loaded.
ComPtr<ITypeLib> load_own_type_library();
ComPtr<ITypeInfo> own_type_info(REFGUID guid);

} // namespace sorvanex
