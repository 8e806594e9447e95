#pragma once
// The class factories of SorvaneX.ocx, one per creatable class: SorvaneA control objects
// and Vault objects.
#include <unknwn.h>

#include "com_ptr.h"

namespace sorvanex {

class ClassFactory final : public IClassFactory {
public:
    // A new object with one reference, as its own IUnknown; empty when it cannot be
    // aggregated by `outer`. Throws when the object cannot be made.
    using Create = win32::ComPtr<IUnknown> (*)(IUnknown* outer);
    explicit ClassFactory(Create create) : create_(create) {}

    // IUnknown: references count as clients holding the factory; it lives as long as the library.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    const Create create_;
};

} // namespace sorvanex
