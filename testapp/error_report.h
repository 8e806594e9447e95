#pragma once
// The program's default error report: a message box captioned "Sorvane Test" with the
// error's text. The program goes on afterwards.
#include <windows.h>

#include <exception>

namespace testsorvane {

inline constexpr const wchar_t* application_title = L"Sorvane Test";

void report_error(HWND owner, const std::exception& error);

// Runs an event handler; an error that escapes it is reported and the program goes on.
template<class Handler>
void run_handler(HWND owner, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        report_error(owner, error);
    }
}

} // namespace testsorvane
