#pragma once
// The picture the control shows: bitmap resource SORVANEICON, 32 x 32, 256 colours.
#include <windows.h>

namespace sorvanex {

inline constexpr int icon_size = 32;

class IconBitmap {
public:
    IconBitmap(); // throws win32::OleError when the resource is missing

    // Draws the picture into the rectangle, scaled to fit it; unscaled for a 32 x 32 one.
    // Drawn straight from the resource, so it works on screens, printers and metafiles alike.
    void draw(HDC target, const RECT& bounds) const;

private:
    const BITMAPINFO* info_;
    const void* bits_;
};

// The picture's size in HIMETRIC units (0.01 mm) at the screen's resolution.
SIZEL icon_extent_himetric();

} // namespace sorvanex
