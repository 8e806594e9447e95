#pragma once
// TVault: the SorvaneX.Vault object. Not a control: it has no window and needs no
// desktop, so scripts, services and VBA's New can use it. Apartment-threaded, not
// aggregatable. File members return result codes; string members raise an automation
// error with error information on a wrong key or a damaged text. The age members take
// their recipients and identities as a string or a script array (see ScriptTexts), an
// identity also as ProtectString's text (see OpenedIdentities). The file members fire
// IVaultEvents' Progress to the sinks of its connection point.
#include <atomic>
#include <string>

#include "SorvaneVault_h.h"
#include "com_ptr.h"
#include "component_calls.h"
#include "connection_point.h"
#include "connection_points_base.h"
#include "dispatch_base.h"
#include "module.h"

namespace sorvanex {

class TVault final : public DispatchBase<IVault>, public ConnectionPointsBase {
public:
    // A new object with one reference; empty when asked to be aggregated.
    static win32::ComPtr<IUnknown> create(IUnknown* outer);

    // The HRESULT a string member fails with for a result code: FACILITY_ITF, 0x200 plus
    // the code's magnitude (-3, a wrong key, gives 0x80040203).
    static HRESULT failure_for(std::int32_t code);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IVault
    HRESULT STDMETHODCALLTYPE EncryptString(BSTR Key, BSTR InString, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptString(BSTR Key, BSTR InString, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE EncryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE UpgradeFile(BSTR Key, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE IsVaultFile(BSTR InPath, VARIANT_BOOL* Value) override;
    HRESULT STDMETHODCALLTYPE get_KdfCost(LONG* Value) override;
    HRESULT STDMETHODCALLTYPE put_KdfCost(LONG Value) override;
    HRESULT STDMETHODCALLTYPE GenerateIdentity(BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE RecipientOf(BSTR Identity, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE EncryptFileTo(VARIANT Recipients, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptFileWith(VARIANT Identities, BSTR InPath, BSTR OutPath, LONG* Value) override;
    HRESULT STDMETHODCALLTYPE EncryptStringTo(VARIANT Recipients, BSTR Text, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE DecryptStringWith(VARIANT Identities, BSTR Armored, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE ProtectString(BSTR Text, LONG Scope, BSTR* Value) override;
    HRESULT STDMETHODCALLTYPE UnprotectString(BSTR Protected, BSTR* Value) override;

private:
    TVault();
    ~TVault() = default;

    std::vector<ConnectionPoint*> connection_points() override { return {&events_}; }

    // A string member: runs `crypt`, which returns a result code, and turns a failure
    // into an automation error described by `describe`.
    using Describe = std::wstring (*)(sorvane::FileOperation, std::int32_t);
    template<class Crypt>
    HRESULT string_result(BSTR* out, sorvane::FileOperation operation, Describe describe, Crypt&& crypt);

    module::Hold hold_;
    std::atomic<ULONG> references_{1};
    sorvane::TSorvaneVault vault_;
    ConnectionPoint events_; // IVaultEvents: any number of sinks
};

} // namespace sorvanex
