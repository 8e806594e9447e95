#pragma once
// In-place activation: the control's window inside the container's window, and the
// container's frame and document told which object is active.
#include <oleidl.h>

#include "com_ptr.h"
#include "sorvane_window.h"

namespace sorvanex {

class InPlaceActivation {
public:
    explicit InPlaceActivation(SorvaneWindow& window) : window_(window) {}

    // Shows the window in the site's window; with ui, also becomes the UI-active object.
    HRESULT activate(IOleClientSite* site, IOleInPlaceActiveObject& self, bool ui);
    HRESULT ui_deactivate();
    // Back to the parking window; the site learns that the object left.
    HRESULT deactivate();
    HRESULT set_object_rects(const RECT* position, const RECT* clip);
    bool active() const { return static_cast<bool>(site_); }

private:
    SorvaneWindow& window_;
    win32::ComPtr<IOleInPlaceSite> site_;
    win32::ComPtr<IOleInPlaceFrame> frame_;
    win32::ComPtr<IOleInPlaceUIWindow> document_;
    bool ui_active_ = false;
};

} // namespace sorvanex
