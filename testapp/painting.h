#pragma once
// Drawing of the owner-drawn elements: labels, list items, browse buttons, header icon.
#include <windows.h>

namespace testsorvane {

// Fills a rectangle with a solid colour.
void fill(HDC dc, const RECT& area, COLORREF colour);

struct LabelStyle {
    HFONT font;
    COLORREF text;
    COLORREF background;
    UINT format; // DrawText flags: alignment, word break or single line
    bool centred_vertically; // also for wrapped text
};

void draw_label(const DRAWITEMSTRUCT& item, const LabelStyle& style);

struct ListColours {
    COLORREF selected;
    COLORREF hover;
};

// Selected items in the selected colour with a focus rectangle, the hovered item in the
// hover colour, the others white; the text 2 pixels in and centred vertically.
void draw_list_item(const DRAWITEMSTRUCT& item, const ListColours& colours, int hover_index);

// A browse button: a push button face showing an open folder.
void draw_browse_button(const DRAWITEMSTRUCT& item);

// The header's 32 x 32 picture: a padlock.
void draw_padlock(const DRAWITEMSTRUCT& item, COLORREF background);

} // namespace testsorvane
