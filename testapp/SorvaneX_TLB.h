#pragma once
// TSorvaneA: the program's own host for one SorvaneA control. It creates the control by
// its CLSID, is its client site, and gives typed calls into ISorvaneA.
#include <windows.h>
#include <ocidl.h>

#include "SorvaneX_h.h"
#include "app_error.h"
#include "bstr.h"
#include "com_ptr.h"
#include "control_site.h"

namespace testsorvane {

using win32::Bstr;
using win32::ComPtr;

class TSorvaneA {
public:
    // Creates the control; raises an OleException with the system's text when it cannot.
    TSorvaneA();
    TSorvaneA(const TSorvaneA&) = delete;
    TSorvaneA& operator=(const TSorvaneA&) = delete;
    ~TSorvaneA();

    // The seven operations. A failure HRESULT is raised as an OleException.
    win32::Bstr EncryptString(BSTR Key, BSTR InString);
    win32::Bstr DecryptString(BSTR Key, BSTR InString);
    long EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath);
    long DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath);
    long WipeFile(BSTR InPath);
    win32::Bstr StringChecksum(BSTR InString);
    win32::Bstr FileChecksum(BSTR InPath);

    // Kept only in the control: every access goes through IDispatch.
    void SetHexEncryptStrings(bool value);
    void SetHexChecksum(bool value);

    // The wrapper's enabled state, kept in step with the control's Enabled both ways.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    // ISorvaneA, fetched on first use and then kept.
    win32::ComPtr<ISorvaneA> DefaultIntf();

private:
    IDispatch* automation_object();
    void set_up();
    void on_property_changed(DISPID id);
    bool get_bool_property(DISPID id);
    void set_bool_property(DISPID id, bool value);

    template<class Method, class... Arguments>
    void call(Method method, Arguments... arguments)
    {
        win32::ComPtr<ISorvaneA> intf = DefaultIntf();
        HRESULT status = (intf.get()->*method)(arguments...);
        if (FAILED(status))
            raise_ole_error(status, intf.get(), IID_ISorvaneA);
    }

    win32::ComPtr<IOleObject> object_;
    win32::ComPtr<ControlSite> site_;
    win32::ComPtr<IDispatch> dispatch_;
    win32::ComPtr<IConnectionPoint> notifications_;
    DWORD notification_cookie_ = 0;
    win32::ComPtr<ISorvaneA> FDefaultIntf;
    bool enabled_ = true;
};

} // namespace testsorvane
