/*
 * Offers the control's picture to containers in one format only: a metafile picture in the content
 * aspect, recorded anew on each GetData. GetData and QueryGetData both pass requests through
 * check_format, so they accept exactly the same ones. Data advise connections live in an OLE
 * advise holder kept in the shared ControlState. The first DAdvise creates that holder; before
 * then, unadvise reports no connection and enumeration returns no enumerator.
 */
#include "data_object_base.h"

#include <olectl.h>

#include "enumerator.h"
#include "unique_handle.h"

namespace sorvanex {
namespace {

// The only entry EnumFormatEtc lists; lindex -1 asks for all of the content.
const FORMATETC picture_format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};

// Checks the pointer, format, aspect and medium, in that order. tymed is a bit mask, so a request
// that also allows other media still passes if TYMED_MFPICT is among them.
HRESULT check_format(const FORMATETC* format)
{
    if (!format)
        return E_POINTER;
    if (format->cfFormat != CF_METAFILEPICT)
        return DV_E_FORMATETC;
    if (format->dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    if (!(format->tymed & TYMED_MFPICT))
        return DV_E_TYMED;
    return S_OK;
}

using UniqueGlobal = win32::UniqueHandle<HGLOBAL, GlobalFree>;
using UniqueMetafile = win32::UniqueHandle<HMETAFILE, DeleteMetaFile>;

// Records into a memory metafile whose logical window is 32 x 32, so the metafile scales to
// whatever extent the player gives it. Returns an empty handle if no recorder can be created.
UniqueMetafile record_picture(const IconBitmap& picture)
{
    const HDC recorder = CreateMetaFileW(nullptr);
    if (!recorder)
        return {};
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, icon_size, icon_size, nullptr);
    picture.draw(recorder, RECT{0, 0, icon_size, icon_size});
    return UniqueMetafile(CloseMetaFile(recorder));
}

} // namespace

HRESULT DataObjectBase::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_POINTER;
    if (const HRESULT status = check_format(format); FAILED(status))
        return status;
    // Both resources stay owned by unique handles until they are handed over, so the early return
    // frees whichever of them was allocated.
    UniqueMetafile metafile = record_picture(state().window.picture());
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)));
    if (!metafile || !memory)
        return E_OUTOFMEMORY;
    auto* description = static_cast<METAFILEPICT*>(GlobalLock(memory.get()));
    // MM_ANISOTROPIC with an extent in HIMETRIC gives the container the picture's preferred size,
    // while still letting it be stretched.
    const SIZEL extent = icon_extent_himetric();
    *description = METAFILEPICT{MM_ANISOTROPIC, extent.cx, extent.cy, metafile.release()};
    GlobalUnlock(memory.get());
    // pUnkForRelease is null, so the caller owns the HGLOBAL and the metafile inside it, and frees
    // both with ReleaseStgMedium.
    medium->tymed = TYMED_MFPICT;
    medium->hMetaFilePict = memory.release();
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT DataObjectBase::GetDataHere(FORMATETC*, STGMEDIUM*) { return DATA_E_FORMATETC; }

HRESULT DataObjectBase::QueryGetData(FORMATETC* format) { return check_format(format); }

// The canonical form is the request itself without a target device. DATA_S_SAMEFORMATETC tells the
// caller that nothing else differs.
HRESULT DataObjectBase::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical)
{
    if (!format || !canonical)
        return E_POINTER;
    *canonical = *format;
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT DataObjectBase::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT DataObjectBase::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (!formats)
        return E_POINTER;
    *formats = nullptr;
    // Only the get direction lists formats, since SetData accepts none.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    return FormatEnumerator::create({picture_format}, formats);
}

HRESULT DataObjectBase::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection)
{
    ControlState& control = state();
    // Created lazily. If creation fails, its status is returned and the next DAdvise tries again.
    if (!control.data_advise) {
        const HRESULT status = CreateDataAdviseHolder(control.data_advise.put());
        if (FAILED(status))
            return status;
    }
    // The holder records this object as the data source, so an ADVF_PRIMEFIRST advise calls back
    // into GetData at once.
    return control.data_advise->Advise(this, format, flags, sink, connection);
}

HRESULT DataObjectBase::DUnadvise(DWORD connection)
{
    if (!state().data_advise)
        return OLE_E_NOCONNECTION;
    return state().data_advise->Unadvise(connection);
}

HRESULT DataObjectBase::EnumDAdvise(IEnumSTATDATA** advise)
{
    if (!advise)
        return E_POINTER;
    *advise = nullptr;
    // No holder means no connections: the call succeeds with a null enumerator.
    if (!state().data_advise)
        return S_OK;
    return state().data_advise->EnumAdvise(advise);
}

} // namespace sorvanex
