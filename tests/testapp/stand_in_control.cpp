// A stand-in for SorvaneX.ocx that answers to the SorvaneA class identifier and fails
// every operation with a failure HRESULT and error information, as the real control
// does only when an exception escapes one of its members. The end-to-end test puts it
// in the real control's place to follow such a failure through TestSorvane.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include "SorvaneX_h.h"
#include "stand_in_failure.h"

namespace {

HRESULT refuse(const wchar_t* member)
{
    ICreateErrorInfo* creator = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&creator))) {
        std::wstring description = stand_in_failure_text(member);
        // Matches InterfaceSupportsErrorInfo, which answers S_OK only for IID_ISorvaneA.
        creator->SetGUID(IID_ISorvaneA);
        // The API declares its string parameters non-const.
        creator->SetSource(const_cast<LPOLESTR>(L"StandIn.SorvaneA"));
        creator->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // SetErrorInfo takes its own reference, so the local one is released right after.
            SetErrorInfo(0, info);
            info->Release();
        }
        creator->Release();
    }
    return stand_in_failure_status;
}

// One object serves three interfaces, and a single reference count covers them all.
class StandInControl final : public ISorvaneA, public IOleObject, public ISupportErrorInfo {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        // IUnknown and IDispatch both map to the ISorvaneA base, so every query for IUnknown gives
        // the same pointer, as COM identity requires.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_ISorvaneA)
            *object = static_cast<ISorvaneA*>(this);
        else if (iid == IID_IOleObject)
            *object = static_cast<IOleObject*>(this);
        else if (iid == IID_ISupportErrorInfo)
            *object = static_cast<ISupportErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Each successful query adds a reference that the caller releases.
        AddRef();
        return S_OK;
    }
    // Interlocked so that references taken on several threads count correctly.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG left = InterlockedDecrement(&references_);
        // The last Release deletes the object; the private destructor means only Release can
        // destroy it, so instances live on the heap, as CreateInstance makes them.
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override { return iid == IID_ISorvaneA ? S_OK : S_FALSE; }

    // IDispatch: properties read true and accept any value; nothing else is served.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    // With no type information and no names, a late-bound call by name fails here; only calls made
    // by DISPID reach Invoke.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // A property read by any DISPID returns VT_BOOL true; writes and method calls change
        // nothing and report success.
        if ((flags & DISPATCH_PROPERTYGET) && result) {
            VariantInit(result);
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }

    // ISorvaneA: the seven operations fail; the rest is never called by TestSorvane.
    STDMETHODIMP EncryptString(BSTR, BSTR, BSTR*) override { return refuse(L"EncryptString"); }
    STDMETHODIMP DecryptString(BSTR, BSTR, BSTR*) override { return refuse(L"DecryptString"); }
    STDMETHODIMP EncryptFile(BSTR, BSTR, BSTR, LONG*) override { return refuse(L"EncryptFile"); }
    STDMETHODIMP DecryptFile(BSTR, BSTR, BSTR, LONG*) override { return refuse(L"DecryptFile"); }
    STDMETHODIMP WipeFile(BSTR, LONG*) override { return refuse(L"WipeFile"); }
    STDMETHODIMP StringChecksum(BSTR, BSTR*) override { return refuse(L"StringChecksum"); }
    STDMETHODIMP FileChecksum(BSTR, BSTR*) override { return refuse(L"FileChecksum"); }
    STDMETHODIMP get_HexEncryptStrings(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_HexEncryptStrings(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_HexChecksum(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_HexChecksum(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_DoubleBuffered(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_DoubleBuffered(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_AlignDisabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_VisibleDockClientCount(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP DrawTextBiDiModeFlagsReadingOnly(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Enabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InitiateAction() override { return E_NOTIMPL; }
    STDMETHODIMP IsRightToLeft(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP UseRightToLeftReading(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP UseRightToLeftScrollBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Visible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SetSubComponent(VARIANT_BOOL) override { return E_NOTIMPL; }

    // IOleObject: enough for a host to give it a site and close it.
    STDMETHODIMP SetClientSite(IOleClientSite*) override { return S_OK; }
    // The out pointer is set to null before the failure is returned.
    STDMETHODIMP GetClientSite(IOleClientSite** site) override { return *site = nullptr, E_NOTIMPL; }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override { return S_OK; }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return E_NOTIMPL; }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    // Reports the real control's class id, so a host takes this object for that class.
    STDMETHODIMP GetUserClassID(CLSID* clsid) override { return *clsid = CLSID_SorvaneA, S_OK; }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // Zero: no OLEMISC flags for the host to honour.
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override { return *status = 0, S_OK; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

private:
    ~StandInControl() = default;
    // Starts at 1 for the creator's reference, which CreateInstance drops after its query.
    LONG references_ = 1;
};

class StandInFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return *object = nullptr, E_NOINTERFACE;
        *object = this;
        return S_OK;
    }
    // The one factory lives as long as the library.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    // Fixed counts: the global factory is never deleted.
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        *object = nullptr;
        // Aggregation is refused, so every instance is its own outer object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto control = new StandInControl;
        HRESULT status = control->QueryInterface(iid, object);
        // On success the caller holds the only reference; if the query fails, this Release brings
        // the count to 0 and deletes the object.
        control->Release();
        return status;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// A namespace-scope object, alive while the library is loaded.
StandInFactory factory;

} // namespace

// COM calls this export to get the class factory of the in-process server; only CLSID_SorvaneA is
// served.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    *object = nullptr;
    if (clsid != CLSID_SorvaneA)
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

// Stays loaded: the test process is short.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
