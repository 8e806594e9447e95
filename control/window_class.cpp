#include "window_class.h"

#include "error_guard.h"
#include "module.h"

namespace sorvanex {
namespace {

constexpr wchar_t parking_name[] = L"SorvaneXParking";
constexpr wchar_t control_name[] = L"SorvaneXControl";

const wchar_t* ensure_registered(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    if (GetClassInfoExW(module::handle(), name, &description)) return name;
    description.lpfnWndProc = procedure;
    description.hInstance = module::handle();
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    description.lpszClassName = name;
    if (!RegisterClassExW(&description))
        throw OleError(HRESULT_FROM_WIN32(GetLastError()), "A window class cannot be registered");
    return name;
}

} // namespace

const wchar_t* parking_window_class() { return ensure_registered(parking_name, DefWindowProcW); }

const wchar_t* control_window_class(WNDPROC procedure) { return ensure_registered(control_name, procedure); }

void unregister_window_classes()
{
    UnregisterClassW(control_name, module::handle());
    UnregisterClassW(parking_name, module::handle());
}

} // namespace sorvanex
