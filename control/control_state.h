#pragma once
// Everything one control object knows: the component, its window and its container.
#include <oleidl.h>

#include "com_ptr.h"
#include "connection_point.h"
#include "in_place_activation.h"
#include "component_calls.h"
#include "sorvane_window.h"

namespace sorvanex {

struct ViewAdvise {
    win32::ComPtr<IAdviseSink> sink;
    DWORD aspects = 0;
    DWORD flags = 0;
};

struct ControlState {
    ControlState(IUnknown& control, IConnectionPointContainer& container, ConnectionPoint::SinkChanged events_changed);

    sorvane::TSorvane component;
    SorvaneWindow window;
    InPlaceActivation in_place{window};
    win32::ComPtr<IOleClientSite> client_site;
    win32::ComPtr<IOleAdviseHolder> ole_advise; // created on the first Advise
    win32::ComPtr<IDataAdviseHolder> data_advise; // created on the first DAdvise
    ViewAdvise view_advise;
    ConnectionPoint events; // ISorvaneAEvents: one sink
    ConnectionPoint property_notify; // IPropertyNotifySink: any number
    bool dirty = false; // changed since the last save
};

} // namespace sorvanex
