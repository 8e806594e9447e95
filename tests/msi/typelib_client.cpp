// A client that needs the registered type libraries, not only the class keys: it loads
// both libraries by their identifiers (LoadRegTypeLib), and calls the Vault's dual
// interface from another apartment, which Automation's marshaler builds from the
// Interface key's TypeLib. Prints what fails and exits 1.
#include "SorvaneVault_h.h"
#include "SorvaneX_h.h"
#include "bstr.h"
#include "com_ptr.h"
#include "unique_handle.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <thread>

namespace {

using UniqueEvent = win32::UniqueHandle<HANDLE, CloseHandle>;

bool failed(HRESULT status, const char* what)
{
    if (SUCCEEDED(status))
        return false;
    std::printf("FAIL: %s: 0x%08lx\n", what, static_cast<unsigned long>(status));
    return true;
}

bool library_registered(REFGUID library_id, const char* name)
{
    win32::ComPtr<ITypeLib> library;
    if (failed(LoadRegTypeLib(library_id, 1, 0, LOCALE_NEUTRAL, library.put()), name))
        return false;
    win32::Bstr path;
    if (failed(QueryPathOfRegTypeLib(library_id, 1, 0, LOCALE_NEUTRAL, path.put()), name))
        return false;
    std::printf("%s: %ls\n", name, path.get());
    return true;
}

// A round trip through the Vault from a thread of the multithreaded apartment.
HRESULT call_from_other_apartment(IStream* marshaled)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HRESULT status = S_OK;
    {
        win32::ComPtr<IVault> vault;
        status = CoGetInterfaceAndReleaseStream(marshaled, IID_IVault, reinterpret_cast<void**>(vault.put()));
        if (SUCCEEDED(status)) {
            const win32::Bstr key(u"Type library key");
            const win32::Bstr text(u"Through the proxy and back");
            win32::Bstr sealed;
            win32::Bstr opened;
            status = vault->EncryptString(key.get(), text.get(), sealed.put());
            if (SUCCEEDED(status))
                status = vault->DecryptString(key.get(), sealed.get(), opened.put());
            if (SUCCEEDED(status) && opened.text() != text.text())
                status = E_UNEXPECTED;
        }
    }
    CoUninitialize();
    return status;
}

bool vault_marshaled()
{
    win32::ComPtr<IVault> vault;
    if (failed(CoCreateInstance(CLSID_Vault, nullptr, CLSCTX_INPROC_SERVER, IID_IVault,
                                reinterpret_cast<void**>(vault.put())),
               "creating the Vault"))
        return false;
    IStream* marshaled = nullptr;
    if (failed(CoMarshalInterThreadInterfaceInStream(IID_IVault, vault.get(), &marshaled),
               "marshaling IVault (its Interface key)"))
        return false;
    const UniqueEvent done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HRESULT status = E_FAIL;
    std::thread caller([&] {
        status = call_from_other_apartment(marshaled);
        SetEvent(done.get());
    });
    // This apartment serves the calls while it waits.
    DWORD index = 0;
    HANDLE handles[] = {done.get()};
    CoWaitForMultipleHandles(0, INFINITE, 1, handles, &index);
    caller.join();
    return !failed(status, "calling IVault from another apartment");
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool passed = library_registered(LIBID_SorvaneX, "SorvaneX library");
    passed = library_registered(LIBID_SorvaneXVault, "Vault library") && passed;
    passed = vault_marshaled() && passed;
    CoUninitialize();
    std::puts(passed ? "type library client passed" : "type library client failed");
    return passed ? 0 : 1;
}
