/*
 * Builds the list of registry entries that registering a type library writes, reading everything
 * from a loaded ITypeLib. type_library_registry_entries copies the library attributes and writes
 * the TypeLib rows. It then walks every type info by index and lets add_interface_entries append
 * Interface rows for each interface that gets a marshaler. A failing call throws win32::OleError
 * through check, so a partial list is never returned.
 */
#include "type_library_entries.h"

#include "com_ptr.h"
#include "error_guard.h"
#include "guid_text.h"

#include <oleauto.h>

#include <cwchar>
#include <iterator>

namespace sorvanex {
namespace {

// Automation's marshalers: one for dispinterfaces, one for interfaces it can describe.
constexpr wchar_t dispatch_marshaler[] = L"{00020420-0000-0000-C000-000000000046}";
constexpr wchar_t interface_marshaler[] = L"{00020424-0000-0000-C000-000000000046}";

void check(HRESULT status, const char* what)
{
    if (FAILED(status))
        throw win32::OleError(status, what);
}

std::wstring hex(unsigned long value)
{
    wchar_t text[16] = {};
    // Lowercase hex with no leading zeros: 10 gives "a", so version 1.10 is written "1.a". A
    // 32-bit value needs at most 8 digits, well within the buffer.
    std::swprintf(text, std::size(text), L"%lx", value);
    return text;
}

std::wstring take(BSTR text)
{
    // Takes ownership of the BSTR and frees it. A null BSTR gives an empty string, and
    // SysStringLen keeps any embedded nulls.
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

// The library's help string, or its name when it has none.
std::wstring library_title(ITypeLib& library)
{
    BSTR name = nullptr;
    BSTR help = nullptr;
    // Both strings are taken below, so both are freed even though only one is returned.
    check(library.GetDocumentation(-1, &name, &help, nullptr, nullptr), "The type library has no name");
    std::wstring title = take(help);
    std::wstring plain = take(name);
    return title.empty() ? plain : title;
}

// Every syskind other than SYS_WIN64 is filed under win32.
const wchar_t* platform_key(SYSKIND kind) { return kind == SYS_WIN64 ? L"win64" : L"win32"; }

void add_interface_entries(std::vector<RegistryEntry>& entries, ITypeLib& library, UINT index,
                           const std::wstring& library_id, const std::wstring& version)
{
    TYPEKIND kind{};
    check(library.GetTypeInfoType(index, &kind), "The type library cannot describe a type");
    // Only interfaces and dispinterfaces get Interface keys; coclasses, records, enums and aliases
    // add nothing.
    if (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH)
        return;
    win32::ComPtr<ITypeInfo> info;
    check(library.GetTypeInfo(index, info.put()), "The type library cannot describe a type");
    TYPEATTR* attributes = nullptr;
    check(info->GetTypeAttr(&attributes), "The type library cannot describe a type");
    // The fields are copied out first because the TYPEATTR must not be read after ReleaseTypeAttr.
    const GUID iid = attributes->guid;
    const WORD flags = attributes->wTypeFlags;
    info->ReleaseTypeAttr(attributes);
    const bool described = (flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)) != 0;
    // A plain interface without the dual or oleautomation flag gets no marshaler here, so it is
    // left out.
    if (kind == TKIND_INTERFACE && !described)
        return;
    // A pure dispinterface gets the dispatch marshaler. A dual or oleautomation type, interface or
    // dispinterface, gets the interface marshaler.
    const wchar_t* marshaler = kind == TKIND_DISPATCH && !described ? dispatch_marshaler : interface_marshaler;

    BSTR name = nullptr;
    check(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), "A type has no name");
    const std::wstring key = L"Interface\\" + guid_text(iid);
    // Five rows per interface. ProxyStubClsid and ProxyStubClsid32 carry the same marshaler, and
    // the TypeLib key holds both the LIBID and a Version value.
    entries.insert(entries.end(), {
                                      {key, L"", take(name)},
                                      {key + L"\\ProxyStubClsid", L"", marshaler},
                                      {key + L"\\ProxyStubClsid32", L"", marshaler},
                                      {key + L"\\TypeLib", L"", library_id},
                                      {key + L"\\TypeLib", L"Version", version},
                                  });
}

} // namespace

std::vector<RegistryEntry> type_library_registry_entries(ITypeLib& library, const std::wstring& path,
                                                         const std::wstring& help_folder)
{
    TLIBATTR* attributes = nullptr;
    check(library.GetLibAttr(&attributes), "The type library has no attributes");
    // The attributes are copied before ReleaseTLibAttr, which invalidates the pointer.
    const TLIBATTR copy = *attributes;
    library.ReleaseTLibAttr(attributes);

    const std::wstring library_id = guid_text(copy.guid);
    // Major 1, minor 0 gives "1.0", so the key is TypeLib\{LIBID}\1.0.
    const std::wstring version = hex(copy.wMajorVerNum) + L"." + hex(copy.wMinorVerNum);
    const std::wstring key = L"TypeLib\\" + library_id + L"\\" + version;
    std::vector<RegistryEntry> entries = {
        {key, L"", library_title(library)},
        {key + L"\\" + hex(copy.lcid) + L"\\" + platform_key(copy.syskind), L"", path},
        {key + L"\\FLAGS", L"", std::to_wstring(copy.wLibFlags)},
        {key + L"\\HELPDIR", L"", help_folder},
    };
    const UINT count = library.GetTypeInfoCount();
    // Interface rows follow the library rows, in type index order.
    for (UINT index = 0; index < count; ++index)
        add_interface_entries(entries, library, index, library_id, version);
    return entries;
}

} // namespace sorvanex
