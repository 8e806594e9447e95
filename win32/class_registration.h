#pragma once
// Window classes registered once per module, on first use.
#include <windows.h>

namespace win32 {

// Registers the class with the arrow cursor unless the module has it already; the
// window paints its own background. Throws OleError when registration fails.
void ensure_window_class(HINSTANCE module, const wchar_t* name, WNDPROC procedure);

} // namespace win32
