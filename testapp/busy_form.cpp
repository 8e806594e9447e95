/*
 * Holds a form in a busy state for the lifetime of a BusyForm. The constructor saves the output
 * label's text and visibility and the cursor, disables enabled buttons, list boxes and combo
 * boxes, and repaints at once. The destructor discards queued input, then undoes each change.
 * disabled_ records only the windows this object disabled, so controls already disabled stay
 * disabled.
 */
#include "busy_form.h"

namespace testsorvane {
namespace {

constexpr const wchar_t* working = L"Working\u2026";

std::wstring text_of(HWND window)
{
    // The extra character is room for the terminator; the string is then cut to the count
    // GetWindowTextW actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool takes_clicks(HWND window)
{
    wchar_t name[16] = L"";
    // A class name longer than 15 characters is truncated and so matches none of the three kinds.
    GetClassNameW(window, name, 16);
    for (const wchar_t* kind : {L"Button", L"ListBox", L"ComboBox"})
        if (lstrcmpiW(name, kind) == 0)
            return true;
    return false;
}

BOOL CALLBACK disable_if_it_takes_clicks(HWND window, LPARAM data)
{
    if (takes_clicks(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    }
    return TRUE;
}

} // namespace

BusyForm::BusyForm(HWND form, HWND output_label)
    : form_(form), output_label_(output_label), text_before_(text_of(output_label)),
      shown_before_(IsWindowVisible(output_label) != FALSE), cursor_before_(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
{
    EnumChildWindows(form_, disable_if_it_takes_clicks, reinterpret_cast<LPARAM>(&disabled_));
    SetWindowTextW(output_label_, working);
    InvalidateRect(output_label_, nullptr, TRUE);
    ShowWindow(output_label_, SW_SHOW);
    RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BusyForm::~BusyForm()
{
    // Removed while the controls are still disabled, so that none of it reaches them.
    MSG dropped;
    while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    for (HWND window : disabled_)
        EnableWindow(window, TRUE);
    // The label is restored only while it still shows the busy text; a result written during the
    // call is kept.
    if (text_of(output_label_) == working) {
        SetWindowTextW(output_label_, text_before_.c_str());
        InvalidateRect(output_label_, nullptr, TRUE);
        if (!shown_before_)
            ShowWindow(output_label_, SW_HIDE);
    }
    SetCursor(cursor_before_);
}

} // namespace testsorvane
