#pragma once
// IOleControl: no mnemonics, and the control fires no events to freeze.
#include <ocidl.h>

namespace sorvanex {

class OleControlBase : public IOleControl {
public:
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override;
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;
};

} // namespace sorvanex
