#pragma once
// The component, seen from code that includes windows.h: that header renames EncryptFile
// and DecryptFile to their wide forms, which would rename the component's members too.
#pragma push_macro("EncryptFile")
#pragma push_macro("DecryptFile")
#undef EncryptFile
#undef DecryptFile

#include "sorvane.h"
#include "vault.h"

namespace sorvanex {

// For TSorvane and TSorvaneVault alike.
template<class Component>
std::int32_t encrypt_file(Component& component, std::u16string_view key, std::u16string_view in_path,
                          std::u16string_view out_path, const sorvane::io::Progress& progress = {})
{
    return component.EncryptFile(key, in_path, out_path, progress);
}

template<class Component>
std::int32_t decrypt_file(Component& component, std::u16string_view key, std::u16string_view in_path,
                          std::u16string_view out_path, const sorvane::io::Progress& progress = {})
{
    return component.DecryptFile(key, in_path, out_path, progress);
}

} // namespace sorvanex

#pragma pop_macro("DecryptFile")
#pragma pop_macro("EncryptFile")
