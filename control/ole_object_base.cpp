/*
 * Implements IOleObject on the ControlState that the derived class's state() returns, read anew on
 * each call. The client site set here is the one Close saves through, GetMoniker asks and DoVerb
 * falls back on. DoVerb hands activation to the state's in-place helper together with
 * in_place_active_object(). The advise holder is made at the first Advise, so Unadvise and
 * EnumAdvise find none before that. The extent is fixed to what icon_extent_himetric() returns.
 */
#include "ole_object_base.h"

#include <olectl.h>

#include "SorvaneX_h.h"
#include "misc_status.h"

namespace sorvanex {

HRESULT OleObjectBase::SetClientSite(IOleClientSite* site)
{
    state().client_site = site;
    return S_OK;
}

HRESULT OleObjectBase::GetClientSite(IOleClientSite** site) { return state().client_site.copy_to(site); }

HRESULT OleObjectBase::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT OleObjectBase::Close(DWORD save_option)
{
    ControlState& control = state();
    control.in_place.deactivate();
    // OLECLOSE_NOSAVE skips the save; the other two options save without prompting, and only when
    // the state is dirty and a site exists.
    const bool save = save_option == OLECLOSE_SAVEIFDIRTY || save_option == OLECLOSE_PROMPTSAVE;
    if (save && control.dirty && control.client_site)
        control.client_site->SaveObject();
    if (control.ole_advise)
        control.ole_advise->SendOnClose();
    return S_OK;
}

HRESULT OleObjectBase::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT OleObjectBase::GetMoniker(DWORD assign, DWORD which, IMoniker** moniker)
{
    if (!moniker)
        return E_POINTER;
    *moniker = nullptr;
    // Without a site there is no container to ask for a name, so the call fails with E_UNEXPECTED
    // and leaves the out pointer null.
    if (!state().client_site)
        return E_UNEXPECTED;
    return state().client_site->GetMoniker(assign, which, moniker);
}

HRESULT OleObjectBase::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT OleObjectBase::GetClipboardData(DWORD, IDataObject** data)
{
    if (data)
        *data = nullptr;
    return E_NOTIMPL;
}

HRESULT OleObjectBase::DoVerb(LONG verb, LPMSG, IOleClientSite* active_site, LONG, HWND, LPCRECT)
{
    ControlState& control = state();
    // A site passed with the verb wins over the stored one, and both may be null.
    IOleClientSite* site = active_site ? active_site : control.client_site.get();
    switch (verb) {
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE: return control.in_place.activate(site, in_place_active_object(), false);
    case OLEIVERB_UIACTIVATE: return control.in_place.activate(site, in_place_active_object(), true);
    case OLEIVERB_HIDE: return control.in_place.deactivate();
    case OLEIVERB_PRIMARY: // "Properties"
    case OLEIVERB_PROPERTIES: // the control has no property pages to show
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    // For example, verb 3 returns OLEOBJ_S_INVALIDVERB, which is a success code, while verb -20
    // returns E_NOTIMPL.
    default:
        // An unknown positive verb counts as the primary one.
        return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

// The verbs are the ones registered under the class key.
HRESULT OleObjectBase::EnumVerbs(IEnumOLEVERB** verbs)
{
    if (verbs)
        *verbs = nullptr;
    return OLE_S_USEREG;
}

HRESULT OleObjectBase::Update() { return S_OK; }
HRESULT OleObjectBase::IsUpToDate() { return S_OK; }

HRESULT OleObjectBase::GetUserClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_SorvaneA;
    return S_OK;
}

HRESULT OleObjectBase::GetUserType(DWORD, LPOLESTR* user_type)
{
    if (user_type)
        *user_type = nullptr;
    // As with the verbs, OLE_S_USEREG sends the caller to the registry, where the class key's
    // default value holds the description.
    return OLE_S_USEREG;
}

// The window has a fixed size: only its own extent is accepted.
HRESULT OleObjectBase::SetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    const SIZEL own = icon_extent_himetric();
    // Only an exact match succeeds: any other size, even one unit off in either dimension, fails
    // with E_FAIL and nothing changes.
    return size->cx == own.cx && size->cy == own.cy ? S_OK : E_FAIL;
}

HRESULT OleObjectBase::GetExtent(DWORD aspect, SIZEL* size)
{
    if (!size)
        return E_POINTER;
    if (aspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *size = icon_extent_himetric();
    return S_OK;
}

HRESULT OleObjectBase::Advise(IAdviseSink* sink, DWORD* connection)
{
    ControlState& control = state();
    // Made on the first Advise only; later calls reuse the same holder.
    if (!control.ole_advise) {
        const HRESULT status = CreateOleAdviseHolder(control.ole_advise.put());
        if (FAILED(status))
            return status;
    }
    return control.ole_advise->Advise(sink, connection);
}

HRESULT OleObjectBase::Unadvise(DWORD connection)
{
    if (!state().ole_advise)
        return OLE_E_NOCONNECTION;
    return state().ole_advise->Unadvise(connection);
}

HRESULT OleObjectBase::EnumAdvise(IEnumSTATDATA** advise)
{
    if (!advise)
        return E_POINTER;
    *advise = nullptr;
    // No holder yet means no sinks: the call succeeds with a null enumerator.
    if (!state().ole_advise)
        return S_OK;
    return state().ole_advise->EnumAdvise(advise);
}

// The same value for every aspect, matching what QuickActivate reports and what registration
// writes under MiscStatus\1.
HRESULT OleObjectBase::GetMiscStatus(DWORD, DWORD* status)
{
    if (!status)
        return E_POINTER;
    *status = misc_status;
    return S_OK;
}

HRESULT OleObjectBase::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

} // namespace sorvanex
