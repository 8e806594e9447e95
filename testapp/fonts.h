#pragma once
// The window's fonts, made once and freed with the window.
#include <windows.h>

#include <array>

#include "gdi_objects.h"

namespace testsorvane {

enum class Font { arial13, arial13_bold, arial16, arial16_bold, arial24_bold, courier13_bold, count };

class FontSet {
public:
    FontSet();
    HFONT operator[](Font font) const { return fonts_[static_cast<size_t>(font)].get(); }

private:
    std::array<win32::UniqueFont, static_cast<size_t>(Font::count)> fonts_;
};

} // namespace testsorvane
