#pragma once
// The control's window: a fixed 32 x 32 child window that paints SORVANEICON, and the
// window state that ISorvaneA exposes.
#include <windows.h>

#include "base_window.h"
#include "icon_bitmap.h"
#include "parking_window.h"
#include "unique_handle.h"

namespace sorvanex {

class SorvaneWindow : public win32::BaseWindow<SorvaneWindow> {
public:
    SorvaneWindow(); // throws win32::OleError when the window cannot be created
    SorvaneWindow(const SorvaneWindow&) = delete;
    SorvaneWindow& operator=(const SorvaneWindow&) = delete;

    HWND handle() const { return window_.get(); }
    const IconBitmap& picture() const { return picture_; }

    // In place in a container's window, at the position's top-left corner; the size stays fixed.
    void show_in(HWND parent, const RECT& position);
    // Back to the hidden parking window.
    void park();

    bool enabled() const;
    void set_enabled(bool enabled);
    // The window's own visible flag, whatever its parent shows.
    bool visible() const;
    void set_visible(bool visible);

    bool double_buffered() const { return double_buffered_; }
    void set_double_buffered(bool value) { double_buffered_ = value; }
    void set_subcomponent(bool value) { subcomponent_ = value; }

    // The window never suspends alignment across a call and docks no clients.
    bool align_disabled() const { return false; }
    long visible_dock_client_count() const { return 0; }

    bool right_to_left_reading() const;
    bool right_to_left_scroll_bar() const;
    // DT_RTLREADING when text reads right to left, else 0.
    long draw_text_bidi_flags_reading_only() const;

private:
    friend class win32::BaseWindow<SorvaneWindow>;
    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const;
    void paint(HWND window) const;

    enum class BiDiMode { left_to_right, right_to_left, right_to_left_no_align, right_to_left_reading_only };
    // Nothing changes the mode; it stays as created.
    static constexpr BiDiMode bidi_mode = BiDiMode::left_to_right;

    ParkingWindowLease parking_;
    IconBitmap picture_;
    win32::UniqueWindow window_;
    bool double_buffered_ = false;
    bool subcomponent_ = false; // marks the window as part of another component; nothing reads it here
};

} // namespace sorvanex
