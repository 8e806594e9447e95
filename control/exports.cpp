// The entry points of SorvaneX.ocx; SorvaneX.def gives them their ordinals.
#include "SorvaneX_h.h"
#include "served_classes.h"
#include "error_guard.h"
#include "module.h"
#include "registration.h"
#include "type_library.h"
#include "window_class.h"

#include <cwctype>
#include <string_view>

using namespace sorvanex;

namespace {

// Runs one registration step and reduces any exception to E_FAIL, so nothing escapes the entry
// point; the failure's detail is not kept.
HRESULT failure_as_e_fail(RegistrationScope scope, void (*step)(RegistrationScope))
{
    try {
        step(scope);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Lengths must match before characters are compared with towlower; for example "USER" matches
// "user".
bool equal_ignoring_case(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    // The module handle is stored first, so later code can find this library's resources. Thread
    // attach and detach calls are turned off, so DllMain is not called for each thread.
    if (reason == DLL_PROCESS_ATTACH) {
        module::set_handle(instance);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded by FreeLibrary: a window class of a library outlives it unless removed.
        unregister_window_classes();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    // An unknown CLSID gets CLASS_E_CLASSNOTAVAILABLE with *result cleared. A known one answers
    // whatever interface its factory supports.
    ClassFactory* const factory = class_factory(clsid);
    if (!factory) {
        *result = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return factory->QueryInterface(iid, result);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // The cached type library is dropped only when nothing holds the module any longer, just
    // before the library may be unloaded.
    if (!module::can_unload())
        return S_FALSE;
    release_cached_type_library();
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return failure_as_e_fail(RegistrationScope::all_users, register_server);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return failure_as_e_fail(RegistrationScope::all_users, unregister_server);
}

// regsvr32 /n /i:user registers for the current user only, without administrator rights;
// with no command line it registers for all users, like DllRegisterServer.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR command_line)
{
    // A null command line counts as empty, which keeps the all-users scope. Any argument other
    // than user or /user, in any case, is refused before anything is written.
    const std::wstring_view argument = command_line ? command_line : L"";
    RegistrationScope scope = RegistrationScope::all_users;
    if (equal_ignoring_case(argument, L"user") || equal_ignoring_case(argument, L"/user"))
        scope = RegistrationScope::current_user;
    else if (!argument.empty())
        return E_INVALIDARG;
    // When install is false, unregistration runs in the same scope.
    return failure_as_e_fail(scope, install ? register_server : unregister_server);
}
