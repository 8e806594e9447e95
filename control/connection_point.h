#pragma once
// One outgoing interface of the control and the sinks connected to it.
#include <ocidl.h>

#include <functional>
#include <utility>
#include <vector>

#include "com_ptr.h"

namespace sorvanex {

class ConnectionPoint final : public IConnectionPoint {
public:
    // Called with the new sink (already queried for the point's interface), or null when it leaves.
    using SinkChanged = std::function<void(IUnknown* sink)>;

    // Part of the control: its references are the control's.
    ConnectionPoint(IUnknown& control, IConnectionPointContainer& container, const IID& iid, std::size_t max_sinks,
                    SinkChanged sink_changed = {});

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return control_.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return control_.Release(); }

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** result) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    // Enumerating connections is optional for a connection point; this one has no use for it.
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** result) override;

    const IID& iid() const { return iid_; }
    // The connected sinks, each queried for the point's interface: a copy, so that a
    // sink may leave while it is being called.
    std::vector<win32::ComPtr<IUnknown>> sinks() const;

private:
    IUnknown& control_;
    IConnectionPointContainer& container_;
    const IID iid_;
    const std::size_t max_sinks_;
    SinkChanged sink_changed_;
    std::vector<std::pair<DWORD, win32::ComPtr<IUnknown>>> sinks_;
    DWORD next_cookie_ = 1;
};

} // namespace sorvanex
