/*
 * Registers and unregisters the in-process server, either in the machine-wide class root or in the
 * current user's. Registration first registers each of the module's own type libraries. It then
 * writes, under the root that ClassesRoot picks, every entry that add_class_entries builds for
 * each served class from the loaded module's path. Unregistration undoes the type libraries first
 * and then deletes the keys named by those same entries, deepest first, so one entry list serves
 * both directions.
 */
#include "registration.h"

#include "SorvaneX_h.h"
#include "error_guard.h"
#include "guid_text.h"
#include "misc_status.h"
#include "module.h"
#include "registry_key.h"
#include "served_classes.h"
#include "type_library.h"
#include "unique_handle.h"

#include <oleauto.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Declared by the Windows SDK's oleauto.h, not by MinGW's; oleaut32 has them since Vista.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* full_path, OLECHAR* help_folder);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID library, WORD major, WORD minor, LCID locale, SYSKIND kind);
}

namespace sorvanex {
namespace {

// Keeps the trailing backslash: C:\x\y.ocx gives C:\x\, and with no backslash npos + 1 wraps to 0,
// so the result is empty.
std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

// COM reads InprocServer32 as a plain path, but older loaders split it at a space.
std::wstring server_path(const std::wstring& path)
{
    if (path.find(L' ') == std::wstring::npos)
        return path;
    std::vector<wchar_t> buffer(path.size() + 1);
    // The buffer is sized to the long path plus one; a result of 0, or one at least the buffer
    // size, keeps the path as given.
    const DWORD length = GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return path;
    return std::wstring(buffer.data(), length);
}

class ClassesRoot {
public:
    // all_users writes under HKEY_CLASSES_ROOT, and any other scope writes under
    // HKEY_CURRENT_USER\Software\Classes. This class holds that key object, so the handle from
    // get() is good only while the ClassesRoot lives.
    explicit ClassesRoot(RegistrationScope scope)
    {
        if (scope == RegistrationScope::all_users) {
            root_ = HKEY_CLASSES_ROOT;
        } else {
            user_classes_.emplace(HKEY_CURRENT_USER, L"Software\\Classes");
            root_ = user_classes_->get();
        }
    }
    HKEY get() const { return root_; }

private:
    std::optional<RegistryKey> user_classes_;
    HKEY root_ = nullptr;
};

void add_class_entries(std::vector<RegistryEntry>& entries, const ServedClass& served, const std::wstring& path)
{
    const std::wstring class_id = guid_text(served.clsid);
    const std::wstring class_key = L"CLSID\\" + class_id;
    const std::wstring prog_id = served.prog_id;
    // InprocServer32 gets the short path, while ToolboxBitmap32 below keeps the long path with ,1
    // appended.
    entries.insert(entries.end(), {
                                      {class_key, L"", served.description},
                                      {class_key + L"\\InprocServer32", L"", server_path(path)},
                                      {class_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
                                      {prog_id, L"", served.description},
                                      {prog_id + L"\\Clsid", L"", class_id},
                                      {class_key + L"\\ProgID", L"", prog_id},
                                      {class_key + L"\\Version", L"", L"1.0"},
                                      {class_key + L"\\TypeLib", L"", guid_text(served.library_id)},
                                  });
    // Classes that are not controls get only the eight entries above.
    if (!served.control)
        return;
    // These entries are for controls only; MiscStatus\1 holds misc_status in decimal, 132497,
    // which matches what GetMiscStatus reports.
    entries.insert(entries.end(), {
                                      {class_key + L"\\MiscStatus", L"", L"0"},
                                      {class_key + L"\\MiscStatus\\1", L"", std::to_wstring(misc_status)},
                                      {class_key + L"\\ToolboxBitmap32", L"", path + L",1"},
                                      {class_key + L"\\Control", L"", L""},
                                      {class_key + L"\\Verb", L"", L""},
                                      {class_key + L"\\Verb\\0", L"", L"Properties,0,2"},
                                  });
}

// Keys depend only on the served classes, so unregistration finds the same keys whatever path is
// loaded.
std::vector<RegistryEntry> registry_entries() { return class_registry_entries(module::path()); }

// Every key that registration writes, innermost first, so that each is empty when its
// turn comes.
std::vector<std::wstring> keys_to_delete()
{
    std::vector<std::wstring> keys;
    // Removing duplicates keeps the order of first occurrence; for example, InprocServer32 appears
    // twice, once for each of its values.
    for (const RegistryEntry& entry : registry_entries())
        if (std::ranges::find(keys, entry.key) == keys.end())
            keys.push_back(entry.key);
    const auto depth = [](const std::wstring& key) { return std::ranges::count(key, L'\\'); };
    // Sorts by backslash count, deepest first, and stays stable so that keys of equal depth keep
    // list order. For example, CLSID\{c}\MiscStatus\1 (3) comes before CLSID\{c}\MiscStatus (2)
    // and CLSID\{c} (1). CLSID itself is never listed, so it is never deleted.
    std::ranges::stable_sort(keys, std::ranges::greater{}, depth);
    return keys;
}

void register_type_library(RegistrationScope scope, OwnLibrary which)
{
    // Both strings are non-const because the registration calls take OLECHAR* rather than const
    // pointers.
    std::wstring path = own_type_library_path(which);
    std::wstring help_folder = folder_of(module::path());
    const auto library = load_own_type_library(which);
    const HRESULT status = scope == RegistrationScope::all_users
                               ? RegisterTypeLib(library.get(), path.data(), help_folder.data())
                               : RegisterTypeLibForUser(library.get(), path.data(), help_folder.data());
    // A failure throws, and register_server then writes no class keys.
    if (FAILED(status))
        throw win32::OleError(status, "The type library cannot be registered");
}

void unregister_type_library(RegistrationScope scope, OwnLibrary which)
{
    const auto library = load_own_type_library(which);
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes)))
        return;
    // Copied so the attributes can be released before the calls that use them.
    const TLIBATTR copy = *attributes;
    library->ReleaseTLibAttr(attributes);
    // Not registered is as good as unregistered.
    if (scope == RegistrationScope::all_users)
        UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
    else
        UnRegisterTypeLibForUser(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
}

} // namespace

std::vector<RegistryEntry> class_registry_entries(const std::wstring& path)
{
    std::vector<RegistryEntry> entries;
    for (const ServedClass& served : served_classes())
        add_class_entries(entries, served, path);
    return entries;
}

void register_server(RegistrationScope scope)
{
    for (const OwnLibrary which : own_libraries)
        register_type_library(scope, which);
    const ClassesRoot root(scope);
    for (const RegistryEntry& entry : registry_entries())
        RegistryKey(root.get(), entry.key).set_string(entry.name, entry.value);
}

void unregister_server(RegistrationScope scope)
{
    for (const OwnLibrary which : own_libraries)
        unregister_type_library(scope, which);
    const ClassesRoot root(scope);
    for (const std::wstring& key : keys_to_delete())
        delete_registry_key(root.get(), key);
}

} // namespace sorvanex
