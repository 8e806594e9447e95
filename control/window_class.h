#pragma once
// The window classes this library registers, each on first use.
#include <windows.h>

namespace sorvanex {

const wchar_t* parking_window_class();
// Window procedure given by the caller on first registration.
const wchar_t* control_window_class(WNDPROC procedure);
// At unload: classes registered by a library outlive it unless removed.
void unregister_window_classes();

} // namespace sorvanex
