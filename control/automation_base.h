#pragma once
// IDispatch for ISorvaneA, served from the type library, with ISupportErrorInfo and
// IProvideClassInfo. The ISorvaneA members themselves are TSorvaneA's.
#include <ocidl.h>

#include "SorvaneX_h.h"
#include "com_ptr.h"

namespace sorvanex {

class AutomationBase : public ISorvaneA, public ISupportErrorInfo, public IProvideClassInfo {
public:
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** result) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument_error) override;

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

    // IProvideClassInfo
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** result) override;

protected:
    AutomationBase(); // throws win32::OleError when the type library lacks a type

private:
    win32::ComPtr<ITypeInfo> interface_info_;
    win32::ComPtr<ITypeInfo> class_info_;
};

} // namespace sorvanex
