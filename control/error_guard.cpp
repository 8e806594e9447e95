#include "error_guard.h"

#include "SorvaneX_h.h"
#include "com_ptr.h"

#include <oleauto.h>

#include <exception>
#include <new>

namespace sorvanex {
namespace {

std::wstring widen(const std::string& text)
{
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

void set_error_info(const std::string& description) noexcept
{
    try {
        win32::ComPtr<ICreateErrorInfo> creator;
        if (FAILED(CreateErrorInfo(creator.put()))) return;
        creator->SetGUID(IID_ISorvaneA);
        creator->SetSource(const_cast<LPOLESTR>(L"SorvaneX.SorvaneA"));
        creator->SetDescription(const_cast<LPOLESTR>(widen(description).c_str()));
        creator->SetHelpContext(0);
        creator->SetHelpFile(nullptr);
        if (const auto info = creator.query<IErrorInfo>()) SetErrorInfo(0, info.get());
    } catch (...) {
        // No memory left even for the report: the status alone must do.
    }
}

} // namespace

HRESULT report_current_exception() noexcept
{
    try {
        throw;
    } catch (const win32::OleError& error) {
        set_error_info(error.what());
        return error.status() < 0 ? error.status() : E_UNEXPECTED;
    } catch (const std::bad_alloc&) {
        set_error_info("Out of memory");
        return E_UNEXPECTED;
    } catch (const std::exception& error) {
        set_error_info(error.what());
        return E_UNEXPECTED;
    } catch (...) {
        set_error_info("Unexpected failure");
        return E_UNEXPECTED;
    }
}

} // namespace sorvanex
