#pragma once
// The window procedure of a class whose every window belongs to one object: the object
// given as the creation parameter is kept in GWLP_USERDATA from WM_NCCREATE until
// WM_NCDESTROY, and the messages in between go to its
// LRESULT handle_message(HWND, UINT, WPARAM, LPARAM).
#include <windows.h>

namespace win32 {

template<class Derived>
class BaseWindow {
public:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* owner = owner_of(window);
        if (!owner)
            return DefWindowProcW(window, message, wparam, lparam);
        // Nothing may reach the object once its window is gone.
        if (message == WM_NCDESTROY)
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return owner->handle_message(window, message, wparam, lparam);
    }

    static Derived* owner_of(HWND window)
    {
        return reinterpret_cast<Derived*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
};

} // namespace win32
