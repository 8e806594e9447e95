/*
 * Implements IConnectionPointContainer for any object that can list its connection points: the
 * derived class supplies the list, and this base answers enumeration and lookup from it.
 */
#pragma once
// IConnectionPointContainer over the object's connection points.
#include <ocidl.h>

#include <vector>

#include "connection_point.h"

namespace sorvanex {

class ConnectionPointsBase : public IConnectionPointContainer {
public:
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    // Called on every enumeration and lookup. No entry may be null, since each one is
    // dereferenced.
    virtual std::vector<ConnectionPoint*> connection_points() = 0;
};

} // namespace sorvanex
