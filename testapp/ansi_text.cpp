/*
 * Converts between the program's 8-bit texts and the control's BSTRs in the calling thread's ANSI
 * code page, each in two passes: one call measures, a second fills a buffer of exactly that size.
 */
#include "ansi_text.h"

namespace testsorvane {

win32::Bstr wide_from_ansi(const std::string& text)
{
    if (text.empty())
        return {};
    int size = static_cast<int>(text.size());
    // Passing the byte count instead of -1 converts no terminator, so the length counts only real
    // characters.
    int length = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()), length);
    return win32::Bstr(wide);
}

std::string ansi_from_wide(BSTR text)
{
    int size = static_cast<int>(SysStringLen(text));
    if (size == 0)
        return {};
    int length = WideCharToMultiByte(CP_THREAD_ACP, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text, size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace testsorvane
