#pragma once
// IQuickActivate: a container hands over its site, sinks and ambients in one call.
#include <ocidl.h>

#include "control_state.h"

namespace sorvanex {

class QuickActivateBase : public IQuickActivate {
public:
    HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* container, QACONTROL* control) override;
    HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL size) override;
    HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL size) override;

protected:
    virtual ControlState& state() = 0;
    virtual IOleObject& ole_object() = 0;
    virtual IViewObject2& view_object() = 0;
};

} // namespace sorvanex
