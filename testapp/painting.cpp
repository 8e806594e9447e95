/*
 * Paints the owner-drawn controls: each draw_ function takes the DRAWITEMSTRUCT of a WM_DRAWITEM
 * message and draws into its device context from the item rectangle and state. fill paints solid
 * areas through the stock DC brush, so it creates no brush. Fonts, pens and brushes are selected
 * through the scoped win32 wrappers. The list and browse-button routines turn the item state flags
 * into colours, a pushed offset and focus rectangles.
 */
#include "painting.h"

#include <string>

#include "gdi_objects.h"

namespace testsorvane {

namespace {

std::wstring window_text(HWND window)
{
    // One extra character for the terminator GetWindowTextW writes; the string is then cut to the
    // count actually copied, so an empty label gives an empty string.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Half-way values go to the even neighbour.
int half_rounded_to_even(int value)
{
    // Integer division truncates toward zero, so an odd value leaves a half over; the half is
    // moved one step away from zero only when it is odd. Example: 7 gives 3, odd, so 4; 5 gives 2,
    // kept; -7 gives -3, so -4.
    int half = value / 2;
    if (value % 2 != 0 && half % 2 != 0)
        half += value > 0 ? 1 : -1;
    return half;
}

// A polygon in 18 x 18 glyph coordinates, placed at `origin`.
void polygon(HDC dc, POINT origin, std::initializer_list<POINT> points, COLORREF colour)
{
    // Room for eight corners; the shapes drawn here use at most six.
    POINT placed[8];
    int count = 0;
    for (POINT point : points)
        placed[count++] = {origin.x + point.x, origin.y + point.y};
    // Declared before its selection so that, by reverse destruction order, the selection wrapper
    // ends before the brush owner.
    win32::UniqueBrush brush(CreateSolidBrush(colour));
    win32::SelectedObject brush_in(dc, brush.get());
    win32::SelectedObject pen_in(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, placed, count);
}

} // namespace

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    SetDCBrushColor(dc, colour);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void draw_label(const DRAWITEMSTRUCT& item, const LabelStyle& style)
{
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    fill(dc, area, style.background);
    std::wstring text = window_text(item.hwndItem);
    win32::SelectedObject font_in(dc, style.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, style.text);
    UINT format = style.format | DT_NOPREFIX;
    if (style.centred_vertically) {
        RECT measured = area;
        // Measures on a copy with DT_CALCRECT so the real area keeps its size; text taller than
        // the area leaves the top unchanged. Example: a 40-pixel area and 16-pixel text move the
        // top down by 12.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
        int free_height = (area.bottom - area.top) - (measured.bottom - measured.top);
        if (free_height > 0)
            area.top += free_height / 2;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

void draw_list_item(const DRAWITEMSTRUCT& item, const ListColours& colours, int hover_index)
{
    // An itemID of -1 comes with an empty list box, so there is no text to draw.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item.hDC;
    const RECT& area = item.rcItem;
    const int index = static_cast<int>(item.itemID);
    std::wstring text(static_cast<size_t>(SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0)), L'\0');
    SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Example: a 20-pixel row and 13-pixel text leave 7, whose half 3 rounds to the even 4.
    const int offset = half_rounded_to_even(area.bottom - area.top - extent.cy);

    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // Selection wins over hover; an item that is neither selected nor hovered gets white and keeps
    // the DC's current text colour.
    if (selected || index == hover_index) {
        fill(dc, area, selected ? colours.selected : colours.hover);
        SetTextColor(dc, RGB(0, 0, 0));
    } else {
        fill(dc, area, RGB(255, 255, 255));
    }
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, area.left + 2, area.top + offset, text.c_str(), static_cast<int>(text.size()));
    if (selected)
        DrawFocusRect(dc, &area);
}

void draw_browse_button(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const int shift = pushed ? 1 : 0;
    // Centres the 18 x 18 glyph and moves it one pixel right and down while pushed; a
    // 24-pixel-wide button gives (24 - 18) / 2 = 3.
    POINT origin{area.left + (area.right - area.left - 18) / 2 + shift,
                 area.top + (area.bottom - area.top - 18) / 2 + shift};
    // Back of the folder with its tab, then the open front flap leaning forward.
    polygon(dc, origin, {{1, 3}, {6, 3}, {8, 5}, {15, 5}, {15, 15}, {1, 15}}, RGB(128, 128, 0));
    // Drawn after the back so that the flap covers its lower part.
    polygon(dc, origin, {{4, 8}, {17, 8}, {14, 15}, {1, 15}}, RGB(255, 255, 0));
    if (item.itemState & ODS_FOCUS) {
        RECT focus = area;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void draw_padlock(const DRAWITEMSTRUCT& item, COLORREF background)
{
    HDC dc = item.hDC;
    const RECT& area = item.rcItem;
    fill(dc, area, background);
    const int x = area.left;
    const int y = area.top;
    // The shackle: a thick arch above the body.
    win32::UniquePen shackle(CreatePen(PS_SOLID, 4, RGB(112, 128, 144)));
    {
        win32::SelectedObject pen_in(dc, shackle.get());
        win32::SelectedObject brush_in(dc, GetStockObject(NULL_BRUSH));
        // The arc runs counter-clockwise, the default direction, from the right end of the
        // horizontal midline to the left end, so only the upper half of the ellipse is drawn; the
        // two lines then extend its ends down toward the body.
        Arc(dc, x + 8, y + 2, x + 24, y + 20, x + 24, y + 11, x + 8, y + 11);
        MoveToEx(dc, x + 9, y + 11, nullptr);
        LineTo(dc, x + 9, y + 16);
        MoveToEx(dc, x + 22, y + 11, nullptr);
        LineTo(dc, x + 22, y + 16);
    }
    // The body in the header's teal, with a keyhole.
    RECT body{x + 4, y + 15, x + 28, y + 31};
    // Drawn after the shackle, so the body, which starts at y + 15, hides the lower ends of the
    // legs.
    fill(dc, body, RGB(0, 128, 128));
    FrameRect(dc, &body, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT hole{x + 15, y + 19, x + 17, y + 27};
    fill(dc, hole, RGB(0, 0, 0));
}

} // namespace testsorvane
