/*
 * Creates the control's fixed icon_size child window under a parking window and moves it between
 * that parking window and a container's window. Messages arrive at handle_message, which paints
 * the icon picture. The enabled and visible states are read from and written to the window itself.
 * The bidirectional answers combine the system's Middle East setting with a fixed left-to-right
 * mode.
 */
#include "sorvane_window.h"

#include "error_guard.h"
#include "module.h"
#include "window_class.h"

namespace sorvanex {
namespace {

bool middle_east_support() { return GetSystemMetrics(SM_MIDEASTENABLED) != 0; }

} // namespace

SorvaneWindow::SorvaneWindow()
    : window_(CreateWindowExW(0, control_window_class(BaseWindow::procedure), L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, icon_size, icon_size, parking_.window(),
                              nullptr, module::handle(), this))
{
    if (!window_)
        throw win32::OleError(HRESULT_FROM_WIN32(GetLastError()), "The control window cannot be created");
}

void SorvaneWindow::show_in(HWND parent, const RECT& position)
{
    SetParent(window_.get(), parent);
    // Only the position's top-left corner is used; the width and height stay icon_size whatever
    // rectangle the container gives.
    SetWindowPos(window_.get(), nullptr, position.left, position.top, icon_size, icon_size,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SorvaneWindow::park() { SetParent(window_.get(), parking_.window()); }

bool SorvaneWindow::enabled() const { return IsWindowEnabled(window_.get()) != FALSE; }

void SorvaneWindow::set_enabled(bool enabled) { EnableWindow(window_.get(), enabled); }

bool SorvaneWindow::visible() const { return (GetWindowLongPtrW(window_.get(), GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the window without activating it.
void SorvaneWindow::set_visible(bool visible) { ShowWindow(window_.get(), visible ? SW_SHOWNA : SW_HIDE); }

bool SorvaneWindow::right_to_left_reading() const
{
    // Because bidi_mode is fixed at left_to_right, both right-to-left answers are always false and
    // the DrawText flags are always 0.
    return middle_east_support() && bidi_mode != BiDiMode::left_to_right;
}

bool SorvaneWindow::right_to_left_scroll_bar() const
{
    return middle_east_support() &&
           (bidi_mode == BiDiMode::right_to_left || bidi_mode == BiDiMode::right_to_left_no_align);
}

long SorvaneWindow::draw_text_bidi_flags_reading_only() const { return right_to_left_reading() ? DT_RTLREADING : 0; }

void SorvaneWindow::paint(HWND window) const
{
    PAINTSTRUCT paint_info;
    if (HDC dc = BeginPaint(window, &paint_info)) {
        picture_.draw(dc, RECT{0, 0, icon_size, icon_size});
        EndPaint(window, &paint_info);
    }
}

LRESULT SorvaneWindow::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const
{
    switch (message) {
    // Returning nonzero reports the background as erased, so no default fill is painted under the
    // picture.
    case WM_ERASEBKGND: return 1; // the picture covers the whole window
    case WM_PAINT: paint(window); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace sorvanex
