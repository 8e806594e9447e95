#include "fonts.h"

namespace testsorvane {

namespace {

// Heights are character heights in pixels (negative), as the window was designed at 96 dpi.
HFONT make_font(const wchar_t* face, int pixels, bool bold)
{
    return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

} // namespace

FontSet::FontSet()
{
    auto set = [this](Font font, const wchar_t* face, int pixels, bool bold) {
        fonts_[static_cast<size_t>(font)].reset(make_font(face, pixels, bold));
    };
    set(Font::arial13, L"Arial", 13, false);
    set(Font::arial13_bold, L"Arial", 13, true);
    set(Font::arial16, L"Arial", 16, false);
    set(Font::arial16_bold, L"Arial", 16, true);
    set(Font::arial24_bold, L"Arial", 24, true);
    set(Font::courier13_bold, L"Courier New", 13, true);
}

} // namespace testsorvane
