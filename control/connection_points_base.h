#pragma once
// IConnectionPointContainer: the events point (one sink) and the property-notification point.
#include <ocidl.h>

#include "control_state.h"

namespace sorvanex {

class ConnectionPointsBase : public IConnectionPointContainer {
public:
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    virtual ControlState& state() = 0;
};

} // namespace sorvanex
