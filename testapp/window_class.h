#pragma once
#include <windows.h>

namespace testsorvane {

// Registers a program window class with the arrow cursor; the window paints its own background.
void register_window_class(HINSTANCE instance, const wchar_t* name, WNDPROC procedure);

} // namespace testsorvane
