#pragma once
// IDispatch for a dual interface, served from one of this library's type libraries, with
// ISupportErrorInfo and IProvideClassInfo2. The interface's own members are the object's.
#include <ocidl.h>

#include "com_ptr.h"
#include "type_library.h"

namespace sorvanex {

template<class Interface>
class DispatchBase : public Interface, public ISupportErrorInfo, public IProvideClassInfo2 {
public:
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return interface_info_.copy_to(result);
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return DispGetIDsOfNames(interface_info_.get(), names, count, ids);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argument_error) override
    {
        if (iid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        // A by-reference put reaches the same property writer as a put.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
            flags |= DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
        return interface_info_->Invoke(static_cast<Interface*>(this), id, flags, parameters, result, exception,
                                       argument_error);
    }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override
    {
        return iid == interface_id_ ? S_OK : S_FALSE;
    }

    // IProvideClassInfo
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** result) override
    {
        if (!result)
            return E_POINTER;
        return class_info_.copy_to(result);
    }

    // IProvideClassInfo2: how a script host finds the events interface to connect to.
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* result) override
    {
        if (!result)
            return E_POINTER;
        *result = GUID_NULL;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || events_id_ == GUID_NULL)
            return E_INVALIDARG;
        *result = events_id_;
        return S_OK;
    }

protected:
    // Throws win32::OleError when the type library lacks either type. `events_id`: the
    // default source dispinterface, or GUID_NULL for an object that fires no events.
    DispatchBase(REFIID interface_id, REFCLSID class_id, OwnLibrary library, REFIID events_id = GUID_NULL)
        : interface_id_(interface_id), events_id_(events_id), interface_info_(own_type_info(interface_id, library)),
          class_info_(own_type_info(class_id, library))
    {
    }

private:
    const IID interface_id_;
    const IID events_id_;
    win32::ComPtr<ITypeInfo> interface_info_;
    win32::ComPtr<ITypeInfo> class_info_;
};

} // namespace sorvanex
