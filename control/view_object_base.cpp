/*
 * Implements IViewObject2 on the ControlState that the derived class supplies. Drawing uses the
 * window's picture, and the extent comes from the icon's size; both serve only DVASPECT_CONTENT.
 * The advise sink, aspects and flags are kept in the shared state, where GetAdvise reads them
 * back.
 */
#include "view_object_base.h"

namespace sorvanex {

HRESULT ViewObjectBase::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC draw, LPCRECTL bounds, LPCRECTL,
                             BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!draw || !bounds)
        return E_INVALIDARG;
    // The RECTL bounds are converted field by field. Only the draw DC is used; the target device
    // and metafile bounds are ignored.
    state().window.picture().draw(draw, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom});
    return S_OK;
}

HRESULT ViewObjectBase::GetColorSet(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colours)
{
    if (!colours)
        return E_POINTER;
    *colours = nullptr;
    // S_FALSE reports that the content has no palette of its own.
    return aspect == DVASPECT_CONTENT ? S_FALSE : DV_E_DVASPECT;
}

// Every drawing is the same picture, so there is nothing to freeze.
HRESULT ViewObjectBase::Freeze(DWORD, LONG, void*, DWORD* freeze)
{
    if (freeze)
        *freeze = 0;
    // The freeze key is zeroed even though freezing is not supported.
    return E_NOTIMPL;
}

HRESULT ViewObjectBase::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT ViewObjectBase::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink)
{
    // A new advise replaces any earlier one, and a null sink clears it.
    state().view_advise = ViewAdvise{sink, aspects, flags};
    if (sink && (flags & ADVF_PRIMEFIRST))
        sink->OnViewChange(DVASPECT_CONTENT, -1);
    return S_OK;
}

HRESULT ViewObjectBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink)
{
    const ViewAdvise& advise = state().view_advise;
    if (aspects)
        *aspects = advise.aspects;
    if (flags)
        *flags = advise.flags;
    if (sink)
        advise.sink.copy_to(sink);
    return S_OK;
}

HRESULT ViewObjectBase::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *size = icon_extent_himetric();
    return S_OK;
}

} // namespace sorvanex
