#pragma once
// Paths and files for the end-to-end tests, and the program started in a folder of its own.
#include <windows.h>

#include <memory>
#include <string>

#include "control_library.h"
#include "running_program.h"

namespace testsorvane::test {

using sorvanex::test::file_exists;
using sorvanex::test::read_file;
using sorvanex::test::TemporaryFolder;
using sorvanex::test::write_file;

// Files built beside this test program.
std::wstring built_file(const std::wstring& name);
inline std::wstring program_path() { return built_file(L"TestSorvane.exe"); }
// Screenshots go to the build tree, beside the programs.
std::wstring screenshot_path(const std::wstring& name);

// The program started in `folder`, its main window shown; fails the test otherwise.
std::unique_ptr<RunningProgram> start_program(const TemporaryFolder& folder);

// A folder of its own for one run of the program.
TemporaryFolder program_folder();

// A value of the program's INI file in `folder`, read whole.
std::string ini_value(const TemporaryFolder& folder, const std::string& key);
void set_ini_value(const TemporaryFolder& folder, const std::string& key, const std::string& value);

} // namespace testsorvane::test
