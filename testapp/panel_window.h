#pragma once
// A flat container window (panels, the page control and its pages). Its children's
// notifications go on to the main window, which handles every element's events.
#include <windows.h>

namespace testsorvane {

struct PanelStyle {
    COLORREF colour;
    UINT bevel; // DrawEdge edge flags; 0 for no bevel
};

void register_panel_class(HINSTANCE instance);
// `style` must outlive the window.
HWND create_panel(HWND parent, int id, const RECT& place, const PanelStyle& style);

} // namespace testsorvane
