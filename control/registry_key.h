#pragma once
// Registry writes and deletes for registration; any failure throws win32::OleError.
#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace sorvanex {

class RegistryKey {
public:
    // Opens the key for writing, creating it when missing.
    RegistryKey(HKEY root, const std::wstring& path);

    // The default value when name is empty.
    void set_string(const std::wstring& name, const std::wstring& value);
    HKEY get() const { return key_.get(); }

private:
    win32::UniqueHkey key_;
};

// Deletes a key that has no subkeys; a key that is already gone counts as deleted.
void delete_registry_key(HKEY root, const std::wstring& path);

} // namespace sorvanex
