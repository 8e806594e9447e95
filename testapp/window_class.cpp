/*
 * Registers a window class with the arrow cursor and no background brush, so every such window
 * must paint its own background.
 */
#include "window_class.h"

namespace testsorvane {

void register_window_class(HINSTANCE instance, const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassExW(&window_class);
}

} // namespace testsorvane
