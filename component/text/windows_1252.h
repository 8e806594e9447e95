#pragma once
#include <string>
#include <string_view>

namespace sorvane {

// Windows-1252, the common Western ANSI code page, converted the way Windows does it:
// the five bytes the code page leaves undefined map to the C1 controls of the same
// value, so every byte survives a round trip; characters outside it become their
// best fit, as Windows converts them without flags, or "?".
std::string utf16_to_windows_1252(std::u16string_view text);
std::u16string windows_1252_to_utf16(std::string_view bytes);

} // namespace sorvane
