/*
 * Locates SorvaneX.ocx beside the test executable, loads it once, and reaches its class objects
 * through the library's exported DllGetClassObject; create_control builds control instances on top
 * of that. A global gtest environment enters an OLE apartment before the first test and leaves it
 * after the last, so every COM call the tests make happens inside it. The rest are small helpers:
 * a scratch folder under the temporary path that is deleted with all its contents on destruction,
 * whole-file binary reading and writing, and an existence check.
 */
#include "control_library.h"

#include "SorvaneVault_h.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorvanex::test {
namespace {

// GetModuleFileNameW with a null module gives the executable's path; the result keeps everything
// up to and including the last backslash.
std::wstring folder_of_program()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer, length);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

class OleApartment : public testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(S_OK, OleInitialize(nullptr)); }
    void TearDown() override { OleUninitialize(); }
};
// Registering during static initialisation hands the environment to gtest, which owns it; the
// pointer itself is never read.
const auto* const apartment = testing::AddGlobalTestEnvironment(new OleApartment);

} // namespace

std::wstring control_library_path() { return folder_of_program() + L"SorvaneX.ocx"; }

HMODULE control_library()
{
    // A function-local static, so LoadLibraryW runs on the first call only; a null result is kept
    // as well, so every later call throws again.
    static const HMODULE library = LoadLibraryW(control_library_path().c_str());
    if (!library)
        throw std::runtime_error("SorvaneX.ocx cannot be loaded");
    return library;
}

win32::ComPtr<IClassFactory> control_factory()
{
    win32::ComPtr<IClassFactory> factory;
    // control_export casts the GetProcAddress result to the DllGetClassObject signature.
    const auto get_class_object = control_export<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
    get_class_object(CLSID_SorvaneA, IID_IClassFactory, reinterpret_cast<void**>(factory.put()));
    return factory;
}

win32::ComPtr<IClassFactory> vault_factory()
{
    win32::ComPtr<IClassFactory> factory;
    const auto get_class_object = control_export<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
    // Unlike control_factory, this one checks the status DllGetClassObject returns.
    EXPECT_EQ(S_OK, get_class_object(CLSID_Vault, IID_IClassFactory, reinterpret_cast<void**>(factory.put())));
    return factory;
}

std::vector<IID> listed_connection_interfaces(IConnectionPointContainer& container)
{
    win32::ComPtr<IEnumConnectionPoints> all;
    EXPECT_EQ(S_OK, container.EnumConnectionPoints(all.put()));
    if (!all)
        return {};
    // Eight slots, more than the points the control is expected to list, so Next must answer
    // S_FALSE with a count below 8.
    IConnectionPoint* found[8] = {};
    ULONG count = 0;
    EXPECT_EQ(S_FALSE, all->Next(8, found, &count));
    std::vector<IID> iids(count);
    for (ULONG i = 0; i < count; ++i) {
        // Each enumerated point comes with a reference, which is released once its interface ID
        // has been read.
        found[i]->GetConnectionInterface(&iids[i]);
        found[i]->Release();
    }
    return iids;
}

win32::ComPtr<ISorvaneA> create_control()
{
    win32::ComPtr<ISorvaneA> control;
    control_factory()->CreateInstance(nullptr, IID_ISorvaneA, reinterpret_cast<void**>(control.put()));
    return control;
}

TemporaryFolder::TemporaryFolder(const std::wstring& name)
{
    wchar_t temporary[MAX_PATH];
    // The temporary path ends in a backslash, so name is appended directly.
    GetTempPathW(MAX_PATH, temporary);
    path_ = std::wstring(temporary) + name;
    // If the folder already exists, it is simply reused.
    CreateDirectoryW(path_.c_str(), nullptr);
}

TemporaryFolder::~TemporaryFolder()
{
    std::wstring from = path_ + L'\0'; // the list ends with a second null
    SHFILEOPSTRUCTW operation{};
    // FO_DELETE removes the folder together with its contents; FOF_NO_UI suppresses confirmations
    // and progress windows.
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_NO_UI;
    SHFileOperationW(&operation);
}

std::string read_file(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    // Reads the whole file as bytes; if the file is missing, the result is an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const std::wstring& path, const std::string& content)
{
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path.c_str(), std::ios::binary) << content;
}

// Also true for a folder, since only the attributes are checked.
bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace sorvanex::test
