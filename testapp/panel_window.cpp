#include "panel_window.h"

#include "painting.h"
#include "window_class.h"

namespace testsorvane {

namespace {

constexpr const wchar_t* panel_class = L"SorvanePanel";

const PanelStyle& style_of(HWND panel)
{
    return *reinterpret_cast<const PanelStyle*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
}

void paint(HWND panel, HDC dc)
{
    RECT area;
    GetClientRect(panel, &area);
    const PanelStyle& style = style_of(panel);
    fill(dc, area, style.colour);
    if (style.bevel) DrawEdge(dc, &area, style.bevel, BF_RECT);
}

LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        paint(panel, dc);
        EndPaint(panel, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: paint(panel, reinterpret_cast<HDC>(wparam)); return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetAncestor(panel, GA_ROOT), message, wparam, lparam);
    }
    return DefWindowProcW(panel, message, wparam, lparam);
}

} // namespace

void register_panel_class(HINSTANCE instance)
{
    register_window_class(instance, panel_class, panel_procedure);
}

HWND create_panel(HWND parent, int id, const RECT& place, const PanelStyle& style)
{
    return CreateWindowExW(WS_EX_CONTROLPARENT, panel_class, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           const_cast<PanelStyle*>(&style));
}

} // namespace testsorvane
