/*
 * Declares a mixin that implements IViewObject2's members over a ControlState obtained through
 * state(). It declares no IUnknown members, so the derived class must supply them along with the
 * state.
 */
#pragma once
// IViewObject2: draws SORVANEICON for a container, onto any device context.
#include <oleidl.h>

#include "control_state.h"

namespace sorvanex {

class ViewObjectBase : public IViewObject2 {
public:
    // Only aspect, the draw DC and bounds are used. keep_going is never called, so a drawing
    // cannot be cut short.
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                                   HDC target_device, HDC draw, LPCRECTL bounds, LPCRECTL metafile_bounds,
                                   BOOL(STDMETHODCALLTYPE* keep_going)(ULONG_PTR),
                                   ULONG_PTR keep_going_argument) override;
    // Never returns a palette: the result is S_FALSE for content and DV_E_DVASPECT otherwise.
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                                          HDC target_device, LOGPALETTE** colours) override;
    HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspect_info, DWORD* freeze) override;
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, LPSIZEL size) override;

protected:
    // Every member reads or writes the picture and advise data through this accessor.
    virtual ControlState& state() = 0;
};

} // namespace sorvanex
