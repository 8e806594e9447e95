#pragma once
// A GUID in the braced form the registry uses.
#include <objbase.h>

#include <string>

namespace sorvanex {

inline std::wstring guid_text(REFGUID guid)
{
    wchar_t text[39] = {}; // always holds the braced form
    StringFromGUID2(guid, text, 39);
    return text;
}

} // namespace sorvanex
