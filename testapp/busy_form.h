#pragma once
// The form while a call of the control runs, which can take long (a large file): it
// shows that it is busy, and the clicks and keys made meanwhile are not run afterwards
// as if made on the finished form.
#include <windows.h>

#include <string>
#include <vector>

namespace testsorvane {

class BusyForm {
public:
    // The wait cursor; every button, list and drop-down list of `form` disabled; "Working…"
    // in `output_label`. All of it painted before the call starts.
    BusyForm(HWND form, HWND output_label);
    BusyForm(const BusyForm&) = delete;
    BusyForm& operator=(const BusyForm&) = delete;
    // Drops the mouse and keyboard input that arrived during the call, then gives the
    // controls and the cursor back, and the label its text and visibility if the call
    // left it as it was (the call failed).
    ~BusyForm();

private:
    HWND form_;
    HWND output_label_;
    std::wstring text_before_;
    bool shown_before_;
    HCURSOR cursor_before_;
    std::vector<HWND> disabled_;
};

} // namespace testsorvane
