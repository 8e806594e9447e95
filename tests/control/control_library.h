#pragma once
// SorvaneX.ocx as the tests load it: next to the test program, in an OLE apartment.
#include <windows.h>
#include <ocidl.h>

#include <string>
#include <vector>

#include "SorvaneX_h.h"
#include "bstr.h"
#include "com_ptr.h"

namespace sorvanex::test {

// The library is loaded once for the whole program and stays loaded.
HMODULE control_library();
std::wstring control_library_path();

template<class Function>
Function* control_export(const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(control_library(), name)));
}

win32::ComPtr<IClassFactory> control_factory();
win32::ComPtr<IClassFactory> vault_factory();
// A new control object, as a host gets it.
win32::ComPtr<ISorvaneA> create_control();

// The end of a test object's QueryInterface: `found` (or null, E_NOINTERFACE) handed out
// with a reference.
inline HRESULT hand_out(IUnknown* found, void** result)
{
    *result = found;
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
}

// The interfaces of the connection points the container lists, in its order; checks
// that the enumerator answers S_FALSE when asked for more than it has.
std::vector<IID> listed_connection_interfaces(IConnectionPointContainer& container);

template<class I>
win32::ComPtr<I> query(IUnknown* object)
{
    win32::ComPtr<I> result;
    object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(result.put()));
    return result;
}

// A folder of its own below the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& name);
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

inline win32::Bstr bstr_of(const std::wstring& text)
{
    return win32::Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::string read_file(const std::wstring& path);
void write_file(const std::wstring& path, const std::string& content);
bool file_exists(const std::wstring& path);

} // namespace sorvanex::test
