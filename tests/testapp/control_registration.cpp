/*
 * Registers or unregisters the control library by loading it and calling its server export, and
 * replaces the class key under HKEY_CLASSES_ROOT for a while. ClassReplacement's constructor
 * deletes the key's whole tree. Given a server path, it writes an InprocServer32 default value and
 * an Apartment threading model. Its destructor restores the real registration through
 * register_control with the library path it kept.
 */
#include "control_registration.h"

#include <windows.h>

#include <stdexcept>

#include "unique_handle.h"

namespace testsorvane::test {

namespace {

constexpr const wchar_t* class_key = L"CLSID\\{A90A1595-9949-4339-999E-D596977BD473}";

using UniqueModule = win32::UniqueHandle<HMODULE, FreeLibrary>;

// Calls DllRegisterServer or DllUnregisterServer of the control library.
void call_server_export(const std::wstring& ocx_path, const char* name)
{
    UniqueModule library(LoadLibraryW(ocx_path.c_str()));
    if (!library)
        throw std::runtime_error("cannot load SorvaneX.ocx");
    using Export = HRESULT(STDAPICALLTYPE*)();
    auto server_export = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
    // A missing export and a failing HRESULT both throw, with the export's name in the message.
    if (!server_export || FAILED(server_export()))
        throw std::runtime_error(std::string(name) + " failed");
}

} // namespace

void register_control(const std::wstring& ocx_path) { call_server_export(ocx_path, "DllRegisterServer"); }

void unregister_control(const std::wstring& ocx_path) { call_server_export(ocx_path, "DllUnregisterServer"); }

ClassReplacement::ClassReplacement(const std::wstring& ocx_path, const std::wstring& server_path) : ocx_path_(ocx_path)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, class_key);
    if (server_path.empty())
        return;
    const std::wstring server_key = std::wstring(class_key) + L"\\InprocServer32";
    win32::UniqueHkey key;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, server_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot write the class key");
    auto set = [&](const wchar_t* name, const std::wstring& value) {
        // The byte count includes the terminating null, as REG_SZ data needs: "Apartment" has 9
        // characters, so 20 bytes.
        RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(nullptr, server_path);
    set(L"ThreadingModel", L"Apartment");
}

ClassReplacement::~ClassReplacement() { register_control(ocx_path_); }

} // namespace testsorvane::test
