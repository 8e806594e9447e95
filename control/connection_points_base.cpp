#include "connection_points_base.h"

#include <olectl.h>

#include "enumerator.h"

namespace sorvanex {

HRESULT ConnectionPointsBase::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (!points)
        return E_POINTER;
    *points = nullptr;
    ControlState& control = state();
    return ConnectionPointEnumerator::create({&control.events, &control.property_notify}, points);
}

HRESULT ConnectionPointsBase::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    ControlState& control = state();
    for (ConnectionPoint* candidate : {&control.events, &control.property_notify})
        if (candidate->iid() == iid)
            return win32::ComPtr<IConnectionPoint>(candidate).copy_to(point);
    return CONNECT_E_NOCONNECTION;
}

} // namespace sorvanex
