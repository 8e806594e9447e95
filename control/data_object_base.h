/*
 * Base class that supplies IDataObject for the control. Every member works through the
 * ControlState that state() returns. The picture can only be read: SetData and GetDataHere refuse
 * every request.
 */
#pragma once
// IDataObject: the control's picture as a metafile, the presentation containers cache.
#include <objidl.h>

#include "control_state.h"

namespace sorvanex {

class DataObjectBase : public IDataObject {
public:
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advise) override;

protected:
    // Must return the same state for the object's whole life, because the advise holder that
    // DAdvise creates is stored there and found there again.
    virtual ControlState& state() = 0;
};

} // namespace sorvanex
