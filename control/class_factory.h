#pragma once
// The one class factory of SorvaneX.ocx: it creates SorvaneA control objects.
#include <unknwn.h>

namespace sorvanex {

class ClassFactory final : public IClassFactory {
public:
    // IUnknown: references count as clients holding the factory; it lives as long as the library.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IClassFactory
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
};

ClassFactory& class_factory();

} // namespace sorvanex
