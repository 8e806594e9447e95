#pragma once
// The program keeps its texts in 8-bit form; the control takes wide strings. Both sides
// convert with the ANSI code page of the calling thread, as the control does.
#include <windows.h>

#include <string>

#include "bstr.h"

namespace testsorvane {

// An empty text becomes a null BSTR.
win32::Bstr wide_from_ansi(const std::string& text);
std::string ansi_from_wide(BSTR text);

} // namespace testsorvane
