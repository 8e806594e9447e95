/*
 * Turns failures into COM error information: the thread's error object names the failing interface
 * and ProgID. report_current_exception rethrows the active exception to sort it by type, so it
 * must be called from inside a catch handler, as guarded() does. It always returns a negative
 * status, while report_error returns whatever status it is given.
 */
#include "error_guard.h"

#include "SorvaneX_h.h"
#include "com_ptr.h"

#include <oleauto.h>

#include <exception>
#include <new>

namespace sorvanex {
namespace {

// Works in two passes. The first asks for the length in wide characters, and the second fills a
// string of exactly that size. Because an explicit input length is passed, no terminator is
// counted.
std::wstring widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Only a failure to create the error object stops the report; the other setters' results are
// ignored. SetErrorInfo replaces whatever error object the thread held before.
void set_error_info(const ErrorSource& source, const wchar_t* description) noexcept
{
    try {
        win32::ComPtr<ICreateErrorInfo> creator;
        if (FAILED(CreateErrorInfo(creator.put())))
            return;
        creator->SetGUID(*source.iid);
        creator->SetSource(const_cast<LPOLESTR>(source.prog_id));
        creator->SetDescription(const_cast<LPOLESTR>(description));
        creator->SetHelpContext(0);
        creator->SetHelpFile(nullptr);
        if (const auto info = creator.query<IErrorInfo>())
            SetErrorInfo(0, info.get());
    } catch (...) {
        // No memory left even for the report: the status alone must do.
    }
}

// Narrow text, such as what() results, is widened first. If that allocation fails, the description
// is lost but the caller still gets the status.
void set_error_info(const ErrorSource& source, const char* description) noexcept
{
    try {
        set_error_info(source, widen(description).c_str());
    } catch (...) {
        // No memory left even for the report: the status alone must do.
    }
}

} // namespace

ErrorSource sorvane_a_errors() { return {&IID_ISorvaneA, L"SorvaneX.SorvaneA"}; }

HRESULT report_current_exception(const ErrorSource& source) noexcept
{
    try {
        throw;
    } catch (const win32::OleError& error) {
        set_error_info(source, error.what());
        // A non-negative status would read as success to the caller, so it is replaced by
        // E_UNEXPECTED.
        return error.status() < 0 ? error.status() : E_UNEXPECTED;
    } catch (const std::bad_alloc&) {
        // Uses fixed wide text, so reporting needs no conversion buffer.
        set_error_info(source, L"Out of memory");
        return E_UNEXPECTED;
    } catch (const std::exception& error) {
        set_error_info(source, error.what());
        return E_UNEXPECTED;
    } catch (...) {
        set_error_info(source, L"Unexpected failure");
        return E_UNEXPECTED;
    }
}

HRESULT report_error(const ErrorSource& source, HRESULT status, const std::wstring& description) noexcept
{
    set_error_info(source, description.c_str());
    return status;
}

} // namespace sorvanex
