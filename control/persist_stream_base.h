#pragma once
// IPersistStreamInit and IPersistStorage: the two format flags in a small stream of ours.
#include <ocidl.h>

#include "control_state.h"

namespace sorvanex {

class PersistStreamBase : public IPersistStreamInit, public IPersistStorage {
public:
    // IPersist, shared by both
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Shared by both
    HRESULT STDMETHODCALLTYPE IsDirty() override;

    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clear_dirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;

    // IPersistStorage: the same stream, named "Contents"
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL same_as_load) override;
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* storage) override;
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

protected:
    virtual ControlState& state() = 0;
};

} // namespace sorvanex
