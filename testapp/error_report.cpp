/*
 * Shows an escaped exception in a message box. The text is the AppError's text, a fixed text for
 * bad_alloc, or what() widened one byte per character.
 */
#include "error_report.h"

#include <string>

#include "app_error.h"

namespace testsorvane {

namespace {

std::wstring text_of(const std::exception& error)
{
    if (auto app_error = dynamic_cast<const AppError*>(&error))
        return app_error->text();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return L"Out of memory";
    std::string narrow = error.what();
    return std::wstring(narrow.begin(), narrow.end());
}

} // namespace

void report_error(HWND owner, const std::exception& error)
{
    MessageBoxW(owner, text_of(error).c_str(), application_title, MB_OK | MB_ICONERROR);
}

} // namespace testsorvane
