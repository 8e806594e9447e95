#pragma once
#include <string_view>

namespace sorvane::platform {

// True when Windows would open a device rather than a file for `path`: a reserved
// name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$) as the last component, in
// any case, in any folder and with any extension ("sub\aux.txt", "COM1.enc"), or a
// path in the "\\.\" device namespace.
bool names_windows_device(std::u16string_view path);

} // namespace sorvane::platform
