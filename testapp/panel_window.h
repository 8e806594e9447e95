#pragma once
// A flat container window (panels, the page control and its pages). Its children's
// notifications go on to the main window, which handles every element's events.
#include <windows.h>

#include "base_window.h"

namespace testsorvane {

// Each panel window belongs to its style, which paints it.
struct PanelStyle : win32::BaseWindow<PanelStyle> {
    COLORREF colour;
    UINT bevel; // DrawEdge edge flags; 0 for no bevel

    LRESULT handle_message(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) const;
    void paint(HWND panel, HDC dc) const;
};

void register_panel_class(HINSTANCE instance);
// `style` must outlive the window.
HWND create_panel(HWND parent, int id, const RECT& place, const PanelStyle& style);

} // namespace testsorvane
