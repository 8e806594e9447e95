/*
 * Serves the container side of connection points from the list the derived object supplies.
 * Enumeration hands the caller an enumerator built from a snapshot of that list, and lookup
 * matches a point by its interface ID.
 */
#include "connection_points_base.h"

#include <olectl.h>

#include "enumerator.h"

namespace sorvanex {

HRESULT ConnectionPointsBase::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (!points)
        return E_POINTER;
    *points = nullptr;
    const std::vector<ConnectionPoint*> own = connection_points();
    // The enumerator gets its own list made from this snapshot, so it does not follow later calls
    // to connection_points().
    return ConnectionPointEnumerator::create({own.begin(), own.end()}, points);
}

HRESULT ConnectionPointsBase::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // Linear scan where the first match wins. copy_to gives the caller a reference of its own, and
    // the connection point passes that reference on to the control.
    for (ConnectionPoint* candidate : connection_points())
        if (candidate->iid() == iid)
            return win32::ComPtr<IConnectionPoint>(candidate).copy_to(point);
    return CONNECT_E_NOCONNECTION;
}

} // namespace sorvanex
