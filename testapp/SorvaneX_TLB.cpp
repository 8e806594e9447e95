/*
 * Wraps one SorvaneA control, created in process or out of process. The constructor only creates
 * the control. The first call that needs IDispatch runs set_up, which attaches the ControlSite,
 * initialises new state, takes IDispatch and subscribes to property-change notifications when the
 * control offers them. Typed methods go through call with the cached ISorvaneA, and the Boolean
 * properties go through Invoke by DISPID. enabled_ mirrors the control's Enabled: SetEnabled
 * updates it, and so do the notifications the site forwards to on_property_changed.
 */
#include "SorvaneX_TLB.h"

namespace testsorvane {

TSorvaneA::TSorvaneA()
{
    HRESULT status = CoCreateInstance(CLSID_SorvaneA, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IOleObject, reinterpret_cast<void**>(object_.put()));
    if (FAILED(status))
        raise_status(status);
}

TSorvaneA::~TSorvaneA()
{
    // Interfaces are released in reverse order. The cached ISorvaneA goes first, then the
    // notification link is cut while the site it calls into still exists. Close and detaching the
    // site run only when set_up got as far as creating the site.
    FDefaultIntf.reset();
    if (notifications_)
        notifications_->Unadvise(notification_cookie_);
    if (site_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
    }
}

// The control asks for its client site before its state is initialised.
void TSorvaneA::set_up()
{
    // The callback captures this, which is why the destructor cuts the notification link and
    // detaches the site before the wrapper goes.
    site_ = win32::ComPtr<ControlSite>::adopt(new ControlSite([this](DISPID id) { on_property_changed(id); }));
    HRESULT status = object_->SetClientSite(site_.get());
    if (FAILED(status))
        raise_ole_error(status, object_.get(), IID_IOleObject);
    // InitNew runs only when the control offers IPersistStreamInit, and its failure is raised like
    // that of SetClientSite.
    if (auto persist = object_.query<IPersistStreamInit>()) {
        status = persist->InitNew();
        if (FAILED(status))
            raise_ole_error(status, persist.get(), IID_IPersistStreamInit);
    }
    status = object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch_.put()));
    if (FAILED(status))
        raise_status(status);
    // Hearing the control's own changes of Enabled is a courtesy the control may not offer.
    if (auto container = object_.query<IConnectionPointContainer>()) {
        win32::ComPtr<IConnectionPoint> point;
        // notifications_ is set only after Advise succeeds, so the destructor unadvises only a
        // connection that exists.
        if (SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, point.put())) &&
            SUCCEEDED(point->Advise(static_cast<IPropertyNotifySink*>(site_.get()), &notification_cookie_)))
            notifications_ = point;
    }
    // Reads the starting value, so enabled_ follows the control rather than keeping its default of
    // true.
    enabled_ = get_bool_property(DISPID_ENABLED);
}

IDispatch* TSorvaneA::automation_object()
{
    // Any first use of the control, including DefaultIntf and the property helpers, triggers
    // set-up here.
    if (!dispatch_)
        set_up();
    return dispatch_.get();
}

win32::ComPtr<ISorvaneA> TSorvaneA::DefaultIntf()
{
    if (!FDefaultIntf) {
        win32::ComPtr<ISorvaneA> intf;
        // A failed query leaves intf empty, which becomes an AppError; a success is cached for the
        // object's life.
        automation_object()->QueryInterface(IID_ISorvaneA, reinterpret_cast<void**>(intf.put()));
        if (!intf)
            throw AppError(L"Interface not supported");
        FDefaultIntf = intf;
    }
    return FDefaultIntf;
}

win32::Bstr TSorvaneA::EncryptString(BSTR Key, BSTR InString)
{
    win32::Bstr value;
    call(&ISorvaneA::EncryptString, Key, InString, value.put());
    return value;
}

win32::Bstr TSorvaneA::DecryptString(BSTR Key, BSTR InString)
{
    win32::Bstr value;
    call(&ISorvaneA::DecryptString, Key, InString, value.put());
    return value;
}

long TSorvaneA::EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath)
{
    // call raises on a failing HRESULT, so value is returned only after the control has written
    // it; the same holds for every method below.
    long value = 0;
    call(&ISorvaneA::EncryptFile, Key, InPath, OutPath, &value);
    return value;
}

long TSorvaneA::DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath)
{
    long value = 0;
    call(&ISorvaneA::DecryptFile, Key, InPath, OutPath, &value);
    return value;
}

long TSorvaneA::WipeFile(BSTR InPath)
{
    long value = 0;
    call(&ISorvaneA::WipeFile, InPath, &value);
    return value;
}

win32::Bstr TSorvaneA::StringChecksum(BSTR InString)
{
    win32::Bstr value;
    call(&ISorvaneA::StringChecksum, InString, value.put());
    return value;
}

win32::Bstr TSorvaneA::FileChecksum(BSTR InPath)
{
    win32::Bstr value;
    call(&ISorvaneA::FileChecksum, InPath, value.put());
    return value;
}

constexpr DISPID dispid_HexEncryptStrings = 208;
constexpr DISPID dispid_HexChecksum = 209;

void TSorvaneA::SetHexEncryptStrings(bool value) { set_bool_property(dispid_HexEncryptStrings, value); }
void TSorvaneA::SetHexChecksum(bool value) { set_bool_property(dispid_HexChecksum, value); }

void TSorvaneA::SetEnabled(bool value)
{
    // An unchanged value makes no Invoke. enabled_ changes only after the put returns, because a
    // failure raises first and leaves the old state.
    if (value == enabled_)
        return;
    set_bool_property(DISPID_ENABLED, value);
    enabled_ = value;
}

void TSorvaneA::on_property_changed(DISPID id)
{
    // DISPID_UNKNOWN means an unspecified set of properties changed, so Enabled is re-read in that
    // case too.
    if (id != DISPID_ENABLED && id != DISPID_UNKNOWN)
        return;
    try {
        enabled_ = get_bool_property(DISPID_ENABLED);
    } catch (const AppError&) {
        // A notification cannot report back; the next write sets the state anyway.
    }
}

bool TSorvaneA::get_bool_property(DISPID id)
{
    DISPPARAMS no_arguments{};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    HRESULT status = automation_object()->Invoke(id, IID_NULL, LOCALE_NEUTRAL, DISPATCH_PROPERTYGET, &no_arguments,
                                                 &result, &exception, nullptr);
    if (FAILED(status))
        raise_dispatch_error(status, exception);
    // Coerces the value in place to VT_BOOL; a value that will not convert reads as false instead
    // of raising.
    HRESULT converted = VariantChangeType(&result, &result, 0, VT_BOOL);
    bool value = SUCCEEDED(converted) && result.boolVal != VARIANT_FALSE;
    // Frees whatever result still holds, whether or not the conversion succeeded.
    VariantClear(&result);
    return value;
}

void TSorvaneA::set_bool_property(DISPID id, bool value)
{
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    // IDispatch requires a property put to name its single argument DISPID_PROPERTYPUT, hence one
    // argument that is also one named argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS arguments{&argument, &named, 1, 1};
    EXCEPINFO exception{};
    HRESULT status = automation_object()->Invoke(id, IID_NULL, LOCALE_NEUTRAL, DISPATCH_PROPERTYPUT, &arguments,
                                                 nullptr, &exception, nullptr);
    if (FAILED(status))
        raise_dispatch_error(status, exception);
}

} // namespace testsorvane
