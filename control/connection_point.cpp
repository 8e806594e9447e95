/*
 * Keeps the connections of one outgoing interface, `iid_`. Advise queries each sink for that
 * interface and stores the result under a new cookie, Unadvise removes it by cookie, and sinks()
 * hands out the stored sinks for firing events. When set, sink_changed_ hears of each connect with
 * the new sink and each disconnect with null. The container is held by reference, so it must
 * outlive this object.
 */
#include "connection_point.h"

#include <olectl.h>

#include <algorithm>

namespace sorvanex {

ConnectionPoint::ConnectionPoint(IUnknown& control, IConnectionPointContainer& container, const IID& iid,
                                 std::size_t max_sinks, SinkChanged sink_changed)
    : control_(control), container_(container), iid_(iid), max_sinks_(max_sinks), sink_changed_(std::move(sink_changed))
{
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *result = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** result)
{
    if (!result)
        return E_POINTER;
    *result = &container_;
    container_.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    if (sinks_.size() >= max_sinks_)
        return CONNECT_E_ADVISELIMIT;
    win32::ComPtr<IUnknown> queried;
    // The pointer stored is the one the query returned, already of the outgoing interface. A sink
    // lacking that interface is refused, and the cookie stays 0.
    if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(queried.put()))) || !queried)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = next_cookie_++;
    sinks_.emplace_back(*cookie, queried);
    if (sink_changed_)
        sink_changed_(queried.get());
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    const auto found = std::ranges::find(sinks_, cookie, &std::pair<DWORD, win32::ComPtr<IUnknown>>::first);
    if (found == sinks_.end())
        return CONNECT_E_NOCONNECTION;
    sinks_.erase(found);
    if (sink_changed_)
        sink_changed_(nullptr);
    return S_OK;
}

// Returns copies that hold their own references, so callers can walk them while a sink unadvises.
std::vector<win32::ComPtr<IUnknown>> ConnectionPoint::sinks() const
{
    std::vector<win32::ComPtr<IUnknown>> connected;
    for (const auto& [cookie, sink] : sinks_)
        connected.push_back(sink);
    return connected;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** result)
{
    if (result)
        *result = nullptr;
    return E_NOTIMPL;
}

} // namespace sorvanex
