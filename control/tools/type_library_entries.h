#pragma once
// The registry entries that registering a type library writes (RegisterTypeLib), as a
// table, for the installer that must write the same ones without running our code.
#include <oaidl.h>

#include "registration.h"

#include <string>
#include <vector>

namespace sorvanex {

// TypeLib\{LIBID}\<major.minor> with its name, \<lcid>\win32 or \win64 with path,
// \FLAGS and \HELPDIR; and Interface\{IID} with its name, ProxyStubClsid(32) and TypeLib
// for each dual, automation-compatible or dispatch interface. Throws win32::OleError.
std::vector<RegistryEntry> type_library_registry_entries(ITypeLib& library, const std::wstring& path,
                                                         const std::wstring& help_folder);

} // namespace sorvanex
