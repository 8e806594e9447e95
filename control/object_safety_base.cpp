/*
 * Refuses every safety option: Get reports none supported and none enabled, and Set fails when a
 * request enables the untrusted-caller or untrusted-data bit.
 */
#include "object_safety_base.h"

namespace sorvanex {

HRESULT ObjectSafetyBase::GetInterfaceSafetyOptions(REFIID, DWORD* supported, DWORD* enabled)
{
    if (!supported || !enabled)
        return E_POINTER;
    *supported = 0;
    *enabled = 0;
    return S_OK;
}

HRESULT ObjectSafetyBase::SetInterfaceSafetyOptions(REFIID, DWORD mask, DWORD enabled)
{
    const DWORD asked = mask & enabled;
    // A mask that names an untrusted bit while enabled leaves that bit clear asks for nothing, so
    // it succeeds.
    return asked & (INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA) ? E_FAIL : S_OK;
}

} // namespace sorvanex
