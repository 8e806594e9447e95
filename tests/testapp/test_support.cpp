/*
 * Helpers shared by the end-to-end tests: files built beside the test executable, a fresh
 * temporary folder for each program start, TestSorvane launched there, and its INI file read and
 * written under the TestSorvane section. A global environment registers the real control before
 * the first test and unregisters it after the last.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <vector>

#include "control_registration.h"

namespace testsorvane::test {

namespace {

// The real control is registered while the tests run, and only then: other suites that
// share the Wine prefix expect to find it unregistered.
class RegisteredControl : public testing::Environment {
public:
    void SetUp() override { register_control(sorvanex::test::control_library_path()); }
    void TearDown() override { unregister_control(sorvanex::test::control_library_path()); }
};
// Added during static initialisation, so Google Test knows it before the tests run; Google Test
// takes ownership of the object.
const auto* const registered_control = testing::AddGlobalTestEnvironment(new RegisteredControl);

} // namespace

std::wstring built_file(const std::wstring& name)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Keeps everything up to and including the last backslash; ...\build\tests.exe with
    // "screenshots" gives ...\build\screenshots.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::wstring screenshot_path(const std::wstring& name)
{
    std::wstring folder = built_file(L"screenshots");
    // The failure when the folder already exists is ignored.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name;
}

TemporaryFolder program_folder()
{
    // The process id and the counter give each folder a distinct name; the third folder of process
    // 4120 is TestSorvane-e2e-4120-3.
    static int count = 0;
    return TemporaryFolder(L"TestSorvane-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                           std::to_wstring(++count));
}

std::unique_ptr<RunningProgram> start_program(const TemporaryFolder& folder)
{
    auto program = std::make_unique<RunningProgram>(program_path(), folder.path());
    // EXPECT rather than ASSERT: the caller still gets the program, whose main window may be null.
    EXPECT_NE(program->wait_for_main_window(), nullptr) << "TestSorvane's window did not show";
    return program;
}

namespace {

std::string ini_path(const TemporaryFolder& folder)
{
    std::wstring wide = folder.file(L"TestSorvane.ini");
    return std::string(wide.begin(), wide.end());
}

} // namespace

std::string ini_value(const TemporaryFolder& folder, const std::string& key)
{
    std::vector<char> buffer(65536);
    // The "<missing>" default tells an absent key from an empty value; the length returned
    // excludes the terminator.
    DWORD length = GetPrivateProfileStringA("TestSorvane", key.c_str(), "<missing>", buffer.data(),
                                            static_cast<DWORD>(buffer.size()), ini_path(folder).c_str());
    return std::string(buffer.data(), length);
}

void set_ini_value(const TemporaryFolder& folder, const std::string& key, const std::string& value)
{
    WritePrivateProfileStringA("TestSorvane", key.c_str(), value.c_str(), ini_path(folder).c_str());
}

} // namespace testsorvane::test
