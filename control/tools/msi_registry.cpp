// Prints the control's registration as a WiX include, so that the installer writes the
// same registry entries as regsvr32: the class keys, and the keys of the type libraries
// read from the built server. Usage:
//   msi_registry SERVER_REFERENCE BUILT_SERVER HELP_FOLDER_REFERENCE
// where the references name the installed server and its folder, e.g. "[#SorvaneX.ocx]"
// and "[INSTALLDIR]", and BUILT_SERVER is the file the package installs there.
#include "error_guard.h"
#include "registration.h"
#include "type_library.h"
#include "type_library_entries.h"

#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string attribute(const std::wstring& text)
{
    std::string out;
    for (const char c : utf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// An empty default value only marks its key (Control, Verb): Windows Installer writes no
// empty string, so the key itself is created, and removed again on uninstall ("*").
std::string element(const sorvanex::RegistryEntry& entry)
{
    const std::string key = attribute(entry.key);
    if (entry.name.empty() && entry.value.empty())
        return "<RegistryValue Root=\"HKCR\" Key=\"" + key + "\" Name=\"*\" Type=\"string\"/>";
    std::string out = "<RegistryValue Root=\"HKCR\" Key=\"" + key + "\"";
    if (!entry.name.empty())
        out += " Name=\"" + attribute(entry.name) + "\"";
    return out + " Type=\"string\" Value=\"" + attribute(entry.value) + "\"/>";
}

std::vector<sorvanex::RegistryEntry> registry_entries(const std::wstring& server, const std::wstring& built,
                                                      const std::wstring& help_folder)
{
    auto entries = sorvanex::class_registry_entries(server);
    for (const sorvanex::OwnLibrary which : sorvanex::own_libraries) {
        win32::ComPtr<ITypeLib> library;
        const HRESULT status =
            LoadTypeLibEx(sorvanex::type_library_path(built, which).c_str(), REGKIND_NONE, library.put());
        if (FAILED(status))
            throw win32::OleError(status, "The built server's type library cannot be loaded");
        const auto library_entries = sorvanex::type_library_registry_entries(
            *library.get(), sorvanex::type_library_path(server, which), help_folder);
        entries.insert(entries.end(), library_entries.begin(), library_entries.end());
    }
    return entries;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fputs("usage: msi_registry SERVER_REFERENCE BUILT_SERVER HELP_FOLDER_REFERENCE\n", stderr);
        return 2;
    }
    std::vector<sorvanex::RegistryEntry> entries;
    try {
        entries = registry_entries(argv[1], argv[2], argv[3]);
    } catch (const win32::OleError& error) {
        std::fprintf(stderr, "msi_registry: %s\n", error.what());
        return 1;
    }
    std::string include = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n";
    for (const auto& entry : entries)
        include += "  " + element(entry) + "\n";
    include += "</Include>\n";
    std::fwrite(include.data(), 1, include.size(), stdout);
    return 0;
}
