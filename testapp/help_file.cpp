#include "help_file.h"

#include <windows.h>

#include <vector>

namespace testsorvane {
namespace {

bool is_file(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The 8-bit form HTML Help's ANSI entry takes; nothing when the code page lacks a
// character of it.
bool ansi_of(const std::wstring& wide, std::string& ansi)
{
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return false;
    std::vector<char> buffer(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, buffer.data(), size, nullptr, nullptr);
    ansi = buffer.data();
    return true;
}

// The program's folder, with its last separator, in 8-bit form: its short form when the
// long one does not fit the code page.
std::string program_folder()
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    std::wstring folder(path.data(), length);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    std::string ansi;
    if (ansi_of(folder, ansi))
        return ansi;
    std::vector<wchar_t> short_form(folder.size() + 1);
    length = GetShortPathNameW(folder.c_str(), short_form.data(), static_cast<DWORD>(short_form.size()));
    return length > 0 && length < short_form.size() && ansi_of(short_form.data(), ansi) ? ansi : std::string();
}

} // namespace

std::string help_file_path(const std::string& name)
{
    if (is_file(name))
        return name;
    return program_folder() + name;
}

} // namespace testsorvane
