// TestSorvane: one window that tries every property and method of the SorvaneX control.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <string>

#include "TForm1.h"
#include "app_error.h"
#include "conHTMLHelp.h"
#include "error_report.h"

namespace {

using namespace testsorvane;

// OLE for the whole run: the window thread is a single-threaded apartment.
class OleSession {
public:
    // The status is kept so that OleUninitialize runs only after a successful OleInitialize;
    // S_FALSE, for an already initialized thread, also counts as success and is balanced.
    OleSession() : status_(OleInitialize(nullptr)) {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession()
    {
        if (SUCCEEDED(status_))
            OleUninitialize();
    }
    HRESULT status() const { return status_; }

private:
    HRESULT status_;
};

void explain_missing_control(const OleException& error)
{
    std::wstring text = L"The SorvaneX control could not be created:\n" + error.text() +
                        L"\n\nRegister SorvaneX.ocx once, then start TestSorvane again:\n\n"
                        L"    regsvr32 SorvaneX.ocx\n"
                        L"        for all users (from an administrator's command prompt), or\n\n"
                        L"    regsvr32 /n /i:user SorvaneX.ocx\n"
                        L"        for the current user only.\n\n"
                        L"Use the SorvaneX.ocx built for the same platform (32-bit or 64-bit) as TestSorvane.exe.";
    MessageBoxW(nullptr, text.c_str(), application_title, MB_OK | MB_ICONERROR);
}

int run_message_loop(HWND form)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW handles Tab and arrow-key moves between the form's controls; a message
        // it consumes must not be dispatched again.
        if (IsDialogMessageW(form, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // After WM_QUIT, wParam holds the exit code given to PostQuitMessage; a GetMessageW error (-1)
    // also ends the loop.
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    OleSession ole;
    if (FAILED(ole.status()))
        return 1;
    // Help windows are closed before OLE ends: the hook goes first.
    TconHTMLHelp help;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        // The form lives inside the try block, so it is destroyed before help and ole, in reverse
        // order of construction.
        TForm1 form(instance, help);
        ShowWindow(form.handle(), show);
        UpdateWindow(form.handle());
        return run_message_loop(form.handle());
    } catch (const OleException& error) {
        explain_missing_control(error);
    } catch (const std::exception& error) {
        report_error(nullptr, error);
    }
    return 1;
}
