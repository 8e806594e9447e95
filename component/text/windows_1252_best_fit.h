#pragma once

namespace sorvane {

// The byte Windows gives a character that code page 1252 lacks: its best fit, or "?".
char windows_1252_best_fit(char16_t c);

} // namespace sorvane
