/*
 * Reports no keyboard accelerators, and accepts mnemonic, ambient-change and freeze calls without
 * acting on them.
 */
#include "ole_control_base.h"

namespace sorvanex {

HRESULT OleControlBase::GetControlInfo(CONTROLINFO* info)
{
    if (!info)
        return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
}

HRESULT OleControlBase::OnMnemonic(MSG*) { return S_OK; }
HRESULT OleControlBase::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT OleControlBase::FreezeEvents(BOOL) { return S_OK; }

} // namespace sorvanex
