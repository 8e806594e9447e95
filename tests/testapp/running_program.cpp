/*
 * Launches TestSorvane.exe as a child process and drives its window from outside that process with
 * window messages. Top-level windows are found by enumerating every window and matching the owning
 * process id, visibility and caption; controls are found by enumerating the main window's
 * descendants and matching the control id. Every element access goes through element(), which
 * searches under main_window_, so wait_for_main_window must succeed before any other call.
 * SendMessage waits for the target's handler and PostMessage does not, so a handler that opens a
 * modal box is clicked by posting, and the box is then found by caption.
 */
#include "running_program.h"

#include <stdexcept>
#include <vector>

#include "element_ids.h"

namespace testsorvane::test {

namespace {

// Thirty seconds, used for the main window, for message boxes and for the exit after close().
constexpr DWORD start_timeout = 30000;

// Passed through the LPARAM to match_top_window; found stays null when no window matches.
struct WindowSearch {
    DWORD process;
    const wchar_t* caption;
    HWND found;
};

// Asks for the length first and allocates one more for the terminator; the system copies the text
// across processes, and the result stops at the first null.
std::wstring window_text(HWND window)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1);
    SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

// Enumeration callbacks are named CALLBACK functions: on Win32 they must be stdcall,
// which a lambda cannot be.
BOOL CALLBACK match_top_window(HWND window, LPARAM data)
{
    auto s = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Returning TRUE keeps the enumeration going past windows of other processes, hidden windows
    // and other captions.
    if (owner != s->process || !IsWindowVisible(window) || window_text(window) != s->caption)
        return TRUE;
    s->found = window;
    // FALSE stops EnumWindows at the first match, so of two matching windows the one met first is
    // returned.
    return FALSE;
}

HWND top_window_of(DWORD process, const wchar_t* caption)
{
    WindowSearch search{process, caption, nullptr};
    EnumWindows(match_top_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ChildSearch {
    int id;
    HWND found;
};

// EnumChildWindows visits descendants at every depth, so a control inside a group is found too;
// the first match wins.
BOOL CALLBACK match_child(HWND child, LPARAM data)
{
    auto s = reinterpret_cast<ChildSearch*>(data);
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    s->found = child;
    return FALSE;
}

} // namespace

RunningProgram::RunningProgram(const std::wstring& program, const std::wstring& working_folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The quoted path keeps a path with spaces as one argument; CreateProcessW may write into the
    // command line, so a writable string is passed.
    std::wstring command = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, working_folder.c_str(),
                        &startup, &process_))
        throw std::runtime_error("cannot start TestSorvane.exe");
}

RunningProgram::~RunningProgram()
{
    // A zero wait returns WAIT_TIMEOUT only while the process runs; exit code 99 marks it as
    // forced, and the 5-second wait lets it end before the handles close.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND RunningProgram::wait_for_main_window()
{
    // Polls every 25 ms; eventually's result is ignored because a timeout leaves main_window_
    // null, which the caller checks.
    eventually([&] { return (main_window_ = top_window_of(process_.dwProcessId, L"Sorvane Test Program")) != nullptr; },
               start_timeout);
    return main_window_;
}

HWND RunningProgram::element(int id) const
{
    ChildSearch search{id, nullptr};
    EnumChildWindows(main_window_, match_child, reinterpret_cast<LPARAM>(&search));
    // Throwing rather than returning null makes a wrong id fail the test at the call that used it.
    if (!search.found)
        throw std::runtime_error("element " + std::to_string(id) + " not found");
    return search.found;
}

std::wstring RunningProgram::text(int id) const { return window_text(element(id)); }

void RunningProgram::set_text(int id, const std::wstring& text)
{
    SendMessageW(element(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool RunningProgram::visible(int id) const { return IsWindowVisible(element(id)) != FALSE; }

RECT RunningProgram::place(int id) const
{
    HWND window = element(id);
    RECT rect;
    GetWindowRect(window, &rect);
    // GetWindowRect gives screen coordinates; mapping from the desktop (null) to the parent
    // converts both corners, the RECT's two POINTs, into the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void RunningProgram::click(int id) { SendMessageW(element(id), BM_CLICK, 0, 0); }

void RunningProgram::click_later(int id) { PostMessageW(element(id), BM_CLICK, 0, 0); }

void RunningProgram::click_list_item(int list_id, int index)
{
    // On a loaded machine a test can start while the program is still making its lists:
    // a click then lands nowhere, so click again until the list shows the item chosen.
    eventually([&] {
        HWND list = element(list_id);
        RECT item;
        if (!list ||
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            return false;
        // Client coordinates 10 px in from the item's left edge and halfway down; an item from top
        // 32 to bottom 48 is clicked at y 40.
        LPARAM at = MAKELPARAM(item.left + 10, (item.top + item.bottom) / 2);
        // A down and an up message let the list box's own mouse handling make the selection, as a
        // user's click would.
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
        // Succeeds only once the selection equals index; the 10-second result is ignored, so a
        // caller checks list_selection.
        return SendMessageW(list, LB_GETCURSEL, 0, 0) == index;
    });
}

int RunningProgram::list_selection(int list_id) const
{
    // LB_ERR (-1) when nothing is selected.
    return static_cast<int>(SendMessageW(element(list_id), LB_GETCURSEL, 0, 0));
}

void RunningProgram::choose_combo_item(int combo_id, int index)
{
    HWND combo = element(combo_id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL notifies nobody, so the parent gets the CBN_SELCHANGE it would get from a user,
    // with the control's id and handle.
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(combo_id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void RunningProgram::move_mouse(HWND window, POINT point)
{
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

HWND RunningProgram::wait_for_window(const std::wstring& caption)
{
    HWND box = nullptr;
    eventually([&] { return (box = top_window_of(process_.dwProcessId, caption.c_str())) != nullptr; }, start_timeout);
    return box;
}

std::wstring RunningProgram::message_box_text(HWND box)
{
    constexpr int message_text_id = 0xFFFF; // the static that holds a message box's text
    return window_text(GetDlgItem(box, message_text_id));
}

// WM_COMMAND with IDOK closes a message box as its OK button does; posted, so the caller does not
// wait for it.
void RunningProgram::dismiss(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

DWORD RunningProgram::close()
{
    // Posted, since closing may show a modal message box, as a refused INI write does.
    click_later(element::Button4);
    return wait_for_exit(start_timeout);
}

DWORD RunningProgram::wait_for_exit(DWORD milliseconds)
{
    // The wait result is ignored; if the process has not ended, GetExitCodeProcess leaves
    // STILL_ACTIVE in code.
    WaitForSingleObject(process_.hProcess, milliseconds);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

} // namespace testsorvane::test
