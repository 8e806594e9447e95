/*
 * Forwards the in-place interfaces to the InPlaceActivation held in the derived object's
 * ControlState. The active-object members have no accelerators, menus or borders to manage, so
 * they simply succeed or decline.
 */
#include "in_place_object_base.h"

#include <olectl.h>

namespace sorvanex {

// Hands out the control's window whether or not the control is in place.
HRESULT InPlaceObjectBase::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = state().window.handle();
    return S_OK;
}

HRESULT InPlaceObjectBase::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT InPlaceObjectBase::InPlaceDeactivate() { return state().in_place.deactivate(); }
HRESULT InPlaceObjectBase::UIDeactivate() { return state().in_place.ui_deactivate(); }

HRESULT InPlaceObjectBase::SetObjectRects(LPCRECT position, LPCRECT clip)
{
    return state().in_place.set_object_rects(position, clip);
}

// No undo state is kept, so reactivating for undo is always refused.
HRESULT InPlaceObjectBase::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// S_FALSE tells the container the message is not one of this object's accelerators, so the
// container goes on processing it.
HRESULT InPlaceObjectBase::TranslateAccelerator(LPMSG) { return S_FALSE; }
HRESULT InPlaceObjectBase::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT InPlaceObjectBase::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT InPlaceObjectBase::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT InPlaceObjectBase::EnableModeless(BOOL) { return S_OK; }

} // namespace sorvanex
