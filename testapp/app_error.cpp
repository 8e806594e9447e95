/*
 * Turns failed COM calls into thrown OleExceptions. The description comes from the first source
 * that has one: the callee's error object, or the exception record of IDispatch::Invoke, and
 * otherwise the system message or the hexadecimal status. All three raisers share system_message
 * as the fallback. error_info_of takes the thread's error object only when the callee says it
 * supports error information for that interface.
 */
#include "app_error.h"

#include <oleauto.h>

#include <cstdio>

#include "bstr.h"
#include "com_ptr.h"

namespace testsorvane {

using win32::Bstr;
using win32::ComPtr;

std::wstring wide_of(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

namespace {

// Error information belongs to the failed call only if the object says it sets it.
win32::ComPtr<IErrorInfo> error_info_of(IUnknown* object, REFIID iid)
{
    win32::ComPtr<ISupportErrorInfo> support;
    if (!object || FAILED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.put()))))
        return {};
    if (support->InterfaceSupportsErrorInfo(iid) != S_OK)
        return {};
    win32::ComPtr<IErrorInfo> info;
    // GetErrorInfo also clears the thread's error object, so each failure's information can be
    // read only once.
    if (GetErrorInfo(0, info.put()) != S_OK)
        return {};
    return info;
}

} // namespace

std::wstring system_message(HRESULT status)
{
    wchar_t* buffer = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // length is 0 when the system has no message for the status, so the text starts empty and the
    // fallback below applies.
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    // System messages end in a line break, which is trimmed here.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) {
        wchar_t hex[32];
        // %08X pads to eight hexadecimal digits: 0x1234 gives "OLE error 00001234".
        std::swprintf(hex, 32, L"OLE error %08X", static_cast<unsigned>(status));
        text = hex;
    }
    return text;
}

void raise_ole_error(HRESULT status, IUnknown* object, REFIID iid)
{
    std::wstring description;
    std::wstring source;
    if (win32::ComPtr<IErrorInfo> info = error_info_of(object, iid)) {
        win32::Bstr text;
        if (SUCCEEDED(info->GetDescription(text.put())))
            description = wide_of(text.get());
        win32::Bstr origin;
        if (SUCCEEDED(info->GetSource(origin.put())))
            source = wide_of(origin.get());
    }
    if (description.empty())
        description = system_message(status);
    throw OleException(status, description, source);
}

void raise_status(HRESULT status) { throw OleException(status, system_message(status), L""); }

void raise_dispatch_error(HRESULT status, EXCEPINFO& exception)
{
    // A server may defer filling the record; calling pfnDeferredFillIn first makes the description
    // and scode available.
    if (status == DISP_E_EXCEPTION && exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    std::wstring description = wide_of(exception.bstrDescription);
    std::wstring source = wide_of(exception.bstrSource);
    // When the record carries an scode, it replaces the generic DISP_E_EXCEPTION as the reported
    // status.
    if (status == DISP_E_EXCEPTION && exception.scode)
        status = exception.scode;
    // The texts were copied above; these BSTR fields are freed here, so the caller must not free
    // them again.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    if (description.empty())
        description = system_message(status);
    throw OleException(status, description, source);
}

} // namespace testsorvane
