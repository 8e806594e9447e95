/*
 * Builds one control's state and ties both connection points to the control's identity.
 */
#include "control_state.h"

#include "SorvaneX_h.h"

namespace sorvanex {

// The events point accepts a single sink and reports joins and leaves through events_changed.
// Property notifications accept any number of sinks (SIZE_MAX) and report nothing.
ControlState::ControlState(IUnknown& control, IConnectionPointContainer& container,
                           ConnectionPoint::SinkChanged events_changed)
    : events(control, container, DIID_ISorvaneAEvents, 1, std::move(events_changed)),
      property_notify(control, container, IID_IPropertyNotifySink, SIZE_MAX)
{
}

} // namespace sorvanex
