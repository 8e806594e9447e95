// DllRegisterServer, DllUnregisterServer and DllInstall: the fourteen values, for all
// users and for the current user, and a library in a folder with a space in its name.
#include "SorvaneVault_h.h"
#include "control_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace sorvanex::test {
namespace {

// The path is relative to the fixture's root key, so the same path serves both the machine's and
// the user's classes.
const std::wstring class_key = L"CLSID\\{A90A1595-9949-4339-999E-D596977BD473}";

// One expected registry string; an empty name stands for the key's default value.
struct Value {
    std::wstring key;
    std::wstring name;
    std::wstring data;
};

// server_path goes under InprocServer32 and library_path plus ",1" under ToolboxBitmap32; the two
// differ only in the short-path test, where the server gets the short form and the bitmap the long
// one.
std::vector<Value> expected_values(const std::wstring& server_path, const std::wstring& library_path)
{
    // The empty strings under Control and Verb must exist as REG_SZ default values, because
    // read_string turns a missing default into "<missing>".
    return {
        {class_key, L"", L"SorvaneA Control"},
        {class_key + L"\\InprocServer32", L"", server_path},
        {class_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {L"SorvaneX.SorvaneA", L"", L"SorvaneA Control"},
        {L"SorvaneX.SorvaneA\\Clsid", L"", L"{A90A1595-9949-4339-999E-D596977BD473}"},
        {class_key + L"\\ProgID", L"", L"SorvaneX.SorvaneA"},
        {class_key + L"\\Version", L"", L"1.0"},
        {class_key + L"\\TypeLib", L"", L"{302A780F-01F8-455E-947F-A06AD68F72F3}"},
        {class_key + L"\\MiscStatus", L"", L"0"},
        {class_key + L"\\MiscStatus\\1", L"", L"132497"},
        {class_key + L"\\ToolboxBitmap32", L"", library_path + L",1"},
        {class_key + L"\\Control", L"", L""},
        {class_key + L"\\Verb", L"", L""},
        {class_key + L"\\Verb\\0", L"", L"Properties,0,2"},
    };
}

// Returns nullopt when the value is missing, is not plain REG_SZ (REG_EXPAND_SZ included), or does
// not fit in the buffer.
std::optional<std::wstring> read_string(HKEY root, const Value& value)
{
    wchar_t buffer[1024];
    // The size is in bytes: 2048 for the 1024 wide characters.
    DWORD size = sizeof buffer, type = 0;
    // An empty name is passed as null to read the key's default value.
    if (RegGetValueW(root, value.key.c_str(), value.name.empty() ? nullptr : value.name.c_str(), RRF_RT_ANY, &type,
                     buffer, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(buffer);
}

// Lists the direct subkeys only, so MiscStatus\1 and Verb\0 never appear; a key that cannot be
// opened yields an empty list.
std::vector<std::wstring> subkeys(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // Reset on each pass, because RegEnumKeyExW overwrites it with the length of the name it
        // found, in characters and without the terminator.
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Built from the returned length rather than by searching for the terminator.
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

// Where the values go and which calls put them there.
struct Scope {
    // Used as the test-name suffix.
    const char* name;
    HKEY root;
    const wchar_t* classes;
    const wchar_t* argument; // for DllInstall; null: DllRegisterServer and DllUnregisterServer
    bool seen_by_com; // Wine's COM reads the machine's classes only, not the user's
};

class Registration : public testing::TestWithParam<Scope> {
protected:
    void SetUp() override
    {
        // For all users the subkey is empty, which opens HKEY_CLASSES_ROOT itself; for the current
        // user it opens Software\Classes, creating it if absent.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(GetParam().root, GetParam().classes, 0, nullptr, 0, KEY_READ, nullptr,
                                                 &root, nullptr));
    }
    void TearDown() override { RegCloseKey(root); }

    // A scope with an argument goes through DllInstall(install, argument); otherwise
    // DllRegisterServer or DllUnregisterServer is called, chosen by install.
    HRESULT install(HMODULE library, bool install)
    {
        if (const wchar_t* argument = GetParam().argument)
            return reinterpret_cast<HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR)>(
                reinterpret_cast<void*>(GetProcAddress(library, "DllInstall")))(install, argument);
        const char* entry = install ? "DllRegisterServer" : "DllUnregisterServer";
        return reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(library, entry)))();
    }

    // Besides each value, the class key must have exactly these eight subkeys and the ProgID key
    // only Clsid.
    void expect_registered(const std::vector<Value>& values)
    {
        for (const Value& value : values)
            EXPECT_EQ(value.data, read_string(root, value).value_or(L"<missing>")) << value.key << L" " << value.name;
        // Nothing else under the class key.
        const std::vector<std::wstring> expected_subkeys = {L"Control", L"InprocServer32",  L"MiscStatus",
                                                            L"ProgID",  L"ToolboxBitmap32", L"TypeLib",
                                                            L"Verb",    L"Version"};
        std::vector<std::wstring> found = subkeys(root, class_key);
        // Sorted because enumeration order is not fixed; the expected list is already in ordinal
        // order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(expected_subkeys, found);
        EXPECT_EQ(std::vector<std::wstring>{L"Clsid"}, subkeys(root, L"SorvaneX.SorvaneA"));
    }

    void expect_unregistered()
    {
        HKEY key = nullptr;
        // Both the class key and the ProgID key must fail to open after unregistering.
        for (const std::wstring& path : {class_key, std::wstring(L"SorvaneX.SorvaneA")}) {
            EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key)) << path;
        }
    }

    // A host finds the control by its name and creates it.
    static void expect_hosts_create_it()
    {
        CLSID clsid{};
        EXPECT_EQ(S_OK, CLSIDFromProgID(L"SorvaneX.SorvaneA", &clsid));
        EXPECT_EQ(CLSID_SorvaneA, clsid);
        win32::ComPtr<ISorvaneA> control;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_SorvaneA, nullptr, CLSCTX_INPROC_SERVER, IID_ISorvaneA,
                                         reinterpret_cast<void**>(control.put())));
    }

    // The classes key that every relative path in these tests is resolved against.
    HKEY root = nullptr;
};

TEST_P(Registration, WritesTheFourteenValuesAndRemovesThem)
{
    const std::wstring path = control_library_path();
    const auto values = expected_values(path, path);
    // Registering twice must leave the same fourteen values and no extra subkeys.
    ASSERT_EQ(S_OK, install(control_library(), true));
    expect_registered(values);
    ASSERT_EQ(S_OK, install(control_library(), true)); // again: the same values
    expect_registered(values);

    BSTR registered_path = nullptr;
    // The control's type library 1.0 (locale 0) must be registered; only the status is checked,
    // and the returned path is freed.
    EXPECT_EQ(S_OK, QueryPathOfRegTypeLib(LIBID_SorvaneX, 1, 0, 0, &registered_path));
    SysFreeString(registered_path);
    // Creation through COM is checked only where the scope says COM sees these keys.
    if (GetParam().seen_by_com)
        expect_hosts_create_it();

    EXPECT_EQ(S_OK, install(control_library(), false));
    expect_unregistered();
    // Unregistering again, with nothing left to remove, must still return S_OK.
    EXPECT_EQ(S_OK, install(control_library(), false)); // nothing left to remove is no failure
}

// The Vault: its class, its name and its own type library, registered beside the control
// by the same calls and removed with it.
TEST_P(Registration, RegistersTheVaultAndRemovesIt)
{
    const std::wstring vault_class = L"{B60E80D3-F83C-4CEF-A3CB-4467A8D0C1A4}";
    const std::wstring vault_key = L"CLSID\\" + vault_class;
    // Eight values: the Vault has no MiscStatus, ToolboxBitmap32, Control or Verb entries.
    const std::vector<Value> values = {
        {vault_key, L"", L"SorvaneX Vault"},
        {vault_key + L"\\InprocServer32", L"", control_library_path()},
        {vault_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {vault_key + L"\\ProgID", L"", L"SorvaneX.Vault"},
        {vault_key + L"\\Version", L"", L"1.0"},
        {vault_key + L"\\TypeLib", L"", L"{99FFE944-D3EE-45AC-9B97-28CDDCB973C7}"},
        {L"SorvaneX.Vault", L"", L"SorvaneX Vault"},
        {L"SorvaneX.Vault\\Clsid", L"", vault_class},
    };
    ASSERT_EQ(S_OK, install(control_library(), true));
    for (const Value& value : values)
        EXPECT_EQ(value.data, read_string(root, value).value_or(L"<missing>")) << value.key << L" " << value.name;
    std::vector<std::wstring> found = subkeys(root, vault_key);
    std::sort(found.begin(), found.end());
    // Exactly four subkeys; a control key appearing here fails the test.
    EXPECT_EQ((std::vector<std::wstring>{L"InprocServer32", L"ProgID", L"TypeLib", L"Version"}), found)
        << "no control keys";
    BSTR registered_path = nullptr;
    ASSERT_EQ(S_OK, QueryPathOfRegTypeLib(LIBID_SorvaneXVault, 1, 0, 0, &registered_path));
    // The suffix \2 names the second type library resource in the same file; the control's own
    // library is not that resource.
    EXPECT_EQ(control_library_path() + L"\\2", std::wstring(registered_path));
    SysFreeString(registered_path);
    if (GetParam().seen_by_com) {
        CLSID clsid{};
        EXPECT_EQ(S_OK, CLSIDFromProgID(L"SorvaneX.Vault", &clsid));
        EXPECT_EQ(CLSID_Vault, clsid);
        win32::ComPtr<IVault> vault;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_Vault, nullptr, CLSCTX_INPROC_SERVER, IID_IVault,
                                         reinterpret_cast<void**>(vault.put())));
    }

    EXPECT_EQ(S_OK, install(control_library(), false));
    HKEY key = nullptr;
    for (const std::wstring& path : {vault_key, std::wstring(L"SorvaneX.Vault")})
        EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key)) << path;
    // After unregistering, the Vault's type library lookup must fail.
    EXPECT_NE(S_OK, QueryPathOfRegTypeLib(LIBID_SorvaneXVault, 1, 0, 0, &registered_path));
}

TEST_P(Registration, ServerPathIsShortWhenItHasASpace)
{
    // A copy in a folder whose name has a space is loaded and registered from there, so the
    // registered server path comes from the copy.
    const TemporaryFolder folder(L"Sorvane Space");
    const std::wstring path = folder.file(L"SorvaneX.ocx");
    ASSERT_TRUE(CopyFileW(control_library_path().c_str(), path.c_str(), FALSE));
    const HMODULE copy = LoadLibraryW(path.c_str());
    ASSERT_TRUE(copy);
    wchar_t short_path[MAX_PATH];
    ASSERT_NE(0u, GetShortPathNameW(path.c_str(), short_path, MAX_PATH));
    // If the volume makes no short names, the short path keeps the space and the test stops here
    // instead of checking the wrong thing.
    ASSERT_EQ(std::wstring::npos, std::wstring(short_path).find(L' '));

    ASSERT_EQ(S_OK, install(copy, true));
    // InprocServer32 must hold the short path without spaces, while ToolboxBitmap32 keeps the long
    // path.
    expect_registered(expected_values(short_path, path));
    EXPECT_EQ(S_OK, install(copy, false));
    expect_unregistered();
    // The copy is freed only after it has unregistered itself.
    FreeLibrary(copy);
}

// Three scopes: machine-wide through DllRegisterServer, and per-user through DllInstall with
// "user" and with "/USER", so both spellings of the argument are accepted.
INSTANTIATE_TEST_SUITE_P(Scopes, Registration,
                         testing::Values(Scope{"AllUsers", HKEY_CLASSES_ROOT, L"", nullptr, true},
                                         Scope{"CurrentUser", HKEY_CURRENT_USER, L"Software\\Classes", L"user", false},
                                         Scope{"CurrentUserWithSlash", HKEY_CURRENT_USER, L"Software\\Classes",
                                               L"/USER", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Install, RefusesAnUnknownCommandLine)
{
    const auto install = control_export<HRESULT STDAPICALLTYPE(BOOL, LPCWSTR)>("DllInstall");
    // An unknown argument must return E_INVALIDARG and write nothing; the check goes through
    // HKEY_CLASSES_ROOT, which also shows the user's classes.
    EXPECT_EQ(E_INVALIDARG, install(TRUE, L"everyone"));
    HKEY key = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, class_key.c_str(), 0, KEY_READ, &key));
}

} // namespace
} // namespace sorvanex::test
