/*
 * Registers a child window class whose windows take their look from a PanelStyle: create_panel
 * passes the style as the creation parameter, and the class uses PanelStyle::procedure from
 * win32::BaseWindow. register_panel_class must run before the first create_panel.
 */
#include "panel_window.h"

#include "class_registration.h"
#include "painting.h"

namespace testsorvane {

namespace {

constexpr const wchar_t* panel_class = L"SorvanePanel";

} // namespace

void PanelStyle::paint(HWND panel, HDC dc) const
{
    RECT area;
    GetClientRect(panel, &area);
    fill(dc, area, colour);
    if (bevel)
        DrawEdge(dc, &area, bevel, BF_RECT);
}

LRESULT PanelStyle::handle_message(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) const
{
    switch (message) {
    // Reports the erase as done, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        paint(panel, dc);
        EndPaint(panel, &ps);
        return 0;
    }
    // For WM_PRINTCLIENT the device context arrives in wparam.
    case WM_PRINTCLIENT: paint(panel, reinterpret_cast<HDC>(wparam)); return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    // Goes straight to the top-level window, so panels nested in panels skip every level between.
    case WM_CTLCOLORBTN: return SendMessageW(GetAncestor(panel, GA_ROOT), message, wparam, lparam);
    }
    return DefWindowProcW(panel, message, wparam, lparam);
}

void register_panel_class(HINSTANCE instance)
{
    win32::ensure_window_class(instance, panel_class, PanelStyle::procedure);
}

HWND create_panel(HWND parent, int id, const RECT& place, const PanelStyle& style)
{
    return CreateWindowExW(
        WS_EX_CONTROLPARENT, panel_class, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, place.left,
        place.top, place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), const_cast<PanelStyle*>(&style));
}

} // namespace testsorvane
