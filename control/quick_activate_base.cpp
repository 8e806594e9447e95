#include "quick_activate_base.h"

#include "misc_status.h"

#include <cstddef>

namespace sorvanex {

HRESULT QuickActivateBase::QuickActivate(QACONTAINER* container, QACONTROL* control)
{
    if (!container || !control)
        return E_POINTER;
    // Older containers pass a shorter QACONTAINER; only its first members are read here.
    if (container->cbSize < offsetof(QACONTAINER, dwAmbientFlags) || control->cbSize < sizeof(QACONTROL))
        return E_INVALIDARG;
    ControlState& own = state();
    ole_object().SetClientSite(container->pClientSite);
    if (container->pAdviseSink)
        view_object().SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    control->dwEventCookie = 0;
    control->dwPropNotifyCookie = 0;
    // A sink that cannot connect leaves its cookie at 0, as the container expects.
    if (container->pUnkEventSink)
        own.events.Advise(container->pUnkEventSink, &control->dwEventCookie);
    if (container->pPropertyNotifySink)
        own.property_notify.Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
    control->dwMiscStatus = misc_status;
    control->dwViewStatus = VIEWSTATUS_OPAQUE;
    control->dwPointerActivationPolicy = 0;
    return S_OK;
}

HRESULT QuickActivateBase::SetContentExtent(LPSIZEL size) { return ole_object().SetExtent(DVASPECT_CONTENT, size); }

HRESULT QuickActivateBase::GetContentExtent(LPSIZEL size) { return ole_object().GetExtent(DVASPECT_CONTENT, size); }

} // namespace sorvanex
