#pragma once
// TestSorvane.exe started by the test, and its elements reached across processes the
// way a user reaches them: text in, clicks, list clicks, message boxes.
#include <windows.h>

#include <string>

namespace testsorvane::test {

class RunningProgram {
public:
    // Starts the program in `working_folder`, which holds its INI file.
    RunningProgram(const std::wstring& program, const std::wstring& working_folder);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // The main window, once it shows; null if it does not within the time allowed.
    HWND wait_for_main_window();
    HWND main_window() const { return main_window_; }
    HWND element(int id) const;

    std::wstring text(int id) const;
    void set_text(int id, const std::wstring& text);
    bool visible(int id) const;
    // Position and size inside the element's parent.
    RECT place(int id) const;

    // A click that returns when the handler has run.
    void click(int id);
    // A click that does not wait, for handlers that open a modal box.
    void click_later(int id);
    // Clicks an item of a list box with the mouse.
    void click_list_item(int list_id, int index);
    int list_selection(int list_id) const;
    // Chooses an item of a drop-down list as a user does, with its change notification.
    void choose_combo_item(int combo_id, int index);
    void move_mouse(HWND window, POINT point);

    // A window of the program, such as a message box, captioned `caption`; null if none shows in time.
    HWND wait_for_window(const std::wstring& caption);
    static std::wstring message_box_text(HWND box);
    static void dismiss(HWND box);

    // Closes with the Close button and waits for the process to end; its exit code.
    DWORD close();
    // Waits for the process to end by itself; its exit code, or STILL_ACTIVE.
    DWORD wait_for_exit(DWORD milliseconds);

private:
    PROCESS_INFORMATION process_{};
    HWND main_window_ = nullptr;
};

// Waits until `condition` holds, polling; false after `milliseconds`.
template<class Condition>
bool eventually(Condition condition, DWORD milliseconds = 10000)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(25);
    }
    return true;
}

} // namespace testsorvane::test
