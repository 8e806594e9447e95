#include "type_library.h"

#include "error_guard.h"
#include "module.h"

#include <oleauto.h>

namespace sorvanex {

ComPtr<ITypeLib> load_own_type_library()
{
    ComPtr<ITypeLib> library;
    const HRESULT status = LoadTypeLibEx(module::path().c_str(), REGKIND_NONE, library.put());
    if (FAILED(status)) throw OleError(status, "The type library of SorvaneX cannot be loaded");
    return library;
}

ComPtr<ITypeInfo> own_type_info(REFGUID guid)
{
    ComPtr<ITypeInfo> info;
    const HRESULT status = load_own_type_library()->GetTypeInfoOfGuid(guid, info.put());
    if (FAILED(status)) throw OleError(status, "The type library of SorvaneX lacks a type");
    return info;
}

} // namespace sorvanex
