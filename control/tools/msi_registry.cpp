// Prints the control's class registration as a WiX include, so that the installer
// writes the same registry entries as regsvr32. Usage: msi_registry SERVER_REFERENCE
// where SERVER_REFERENCE names the installed server, e.g. "[#SorvaneX.ocx]".
#include "registration.h"

#include <windows.h>

#include <cstdio>
#include <string>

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: msi_registry SERVER_REFERENCE\n", stderr);
        return 2;
    }
    std::string include = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n";
    for (const auto& entry : sorvanex::class_registry_entries(argv[1]))
        include += "  " + element(entry) + "\n";
    include += "</Include>\n";
    std::fwrite(include.data(), 1, include.size(), stdout);
    return 0;
}
