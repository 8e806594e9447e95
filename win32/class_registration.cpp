/*
 * Registers a module's window class only if GetClassInfoExW does not already find it. A failed
 * registration becomes an OleError that carries the Win32 error as an HRESULT.
 */
#include "class_registration.h"

#include "ole_error.h"

namespace win32 {

void ensure_window_class(HINSTANCE module, const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    // When the class exists, it is kept as it is, and `procedure` is ignored.
    if (GetClassInfoExW(module, name, &description))
        return;
    description.lpfnWndProc = procedure;
    description.hInstance = module;
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    description.lpszClassName = name;
    if (!RegisterClassExW(&description))
        throw OleError(HRESULT_FROM_WIN32(GetLastError()), "A window class cannot be registered");
}

} // namespace win32
