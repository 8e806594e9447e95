#include "automation_base.h"

#include "type_library.h"

namespace sorvanex {

AutomationBase::AutomationBase()
    : interface_info_(own_type_info(IID_ISorvaneA)), class_info_(own_type_info(CLSID_SorvaneA))
{
}

HRESULT AutomationBase::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT AutomationBase::GetTypeInfo(UINT index, LCID, ITypeInfo** result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return interface_info_.copy_to(result);
}

HRESULT AutomationBase::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispGetIDsOfNames(interface_info_.get(), names, count, ids);
}

HRESULT AutomationBase::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* exception, UINT* argument_error)
{
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // A by-reference put reaches the same property writer as a put.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        flags |= DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
    return interface_info_->Invoke(static_cast<ISorvaneA*>(this), id, flags, parameters, result, exception,
                                   argument_error);
}

HRESULT AutomationBase::InterfaceSupportsErrorInfo(REFIID iid) { return iid == IID_ISorvaneA ? S_OK : S_FALSE; }

HRESULT AutomationBase::GetClassInfo(ITypeInfo** result)
{
    if (!result) return E_POINTER;
    return class_info_.copy_to(result);
}

} // namespace sorvanex
