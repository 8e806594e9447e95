#include "class_factory.h"

#include "com_ptr.h"
#include "error_guard.h"
#include "module.h"

namespace sorvanex {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *result = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef()
{
    module::hold();
    return 2;
}

ULONG ClassFactory::Release()
{
    module::release();
    return 1;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    try {
        // The object starts with one reference of ours; a query that fails frees it here.
        const win32::ComPtr<IUnknown> object = create_(outer);
        if (!object)
            return CLASS_E_NOAGGREGATION;
        return object->QueryInterface(iid, result);
    } catch (...) {
        // The error information carries the reason; a server shows no message boxes.
        report_current_exception();
        return E_UNEXPECTED;
    }
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        module::hold();
    else
        module::release();
    return S_OK;
}

} // namespace sorvanex
