#pragma once
// What the screen shows of a window: single pixels, and PNG screenshots.
#include <windows.h>

#include <string>

namespace testsorvane::test {

// The colour on screen at a point of the window's client area.
COLORREF screen_pixel(HWND window, POINT client_point);

// Saves the window as the screen shows it, frame included, as a PNG file.
void save_screenshot(HWND window, const std::wstring& png_path);

} // namespace testsorvane::test
