#include "symbolic_link.h"

#ifdef _WIN32
#include <windows.h>

#include <memory>
#include <string>
#endif

namespace sorvane::test {

#ifdef _WIN32
namespace {

// The host's name for a Windows path; empty when not under Wine.
std::string host_name(const std::filesystem::path& path)
{
    using HostName = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<HostName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* name = convert ? convert(path.c_str()) : nullptr;
    if (!name)
        return {};
    std::string text(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

bool make_host_link(const std::filesystem::path& target, const std::filesystem::path& link)
{
    // Wine names only what exists: the link is named by its folder.
    const std::string host_target = host_name(target);
    const std::string host_folder = host_name(link.parent_path());
    if (host_target.empty() || host_folder.empty())
        return false;
    const std::string host_link = host_folder + "/" + link.filename().string();
    // Wine starts a host program given by its path on the drive of the host's root.
    std::wstring command = L"Z:\\bin\\ln -s \"" + std::filesystem::path(host_target).wstring() + L"\" \"" +
                           std::filesystem::path(host_link).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Wine neither waits for a host program nor returns its status: the link is
    // awaited instead (Wine shows it as its target).
    for (int tries = 0; tries < 1000; ++tries) {
        if (std::filesystem::exists(link))
            return true;
        ::Sleep(10);
    }
    return false;
}

} // namespace
#endif

bool make_symbolic_link(const std::filesystem::path& target, const std::filesystem::path& link)
{
    std::error_code unsupported;
    if (std::filesystem::is_directory(target))
        std::filesystem::create_directory_symlink(target, link, unsupported);
    else
        std::filesystem::create_symlink(target, link, unsupported);
#ifdef _WIN32
    if (unsupported)
        return make_host_link(target, link);
#endif
    return !unsupported;
}

} // namespace sorvane::test
