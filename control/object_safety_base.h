#pragma once
// IObjectSafety: the control writes, overwrites and deletes files, so it is never safe
// for untrusted callers or untrusted data, and says so to every host that asks.
#include <objsafe.h>

namespace sorvanex {

class ObjectSafetyBase : public IObjectSafety {
public:
    HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
    HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;
};

} // namespace sorvanex
