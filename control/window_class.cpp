/*
 * Registers the module's two window classes on first use, each under its fixed name, and
 * unregisters both at unload.
 */
#include "window_class.h"

#include "class_registration.h"
#include "module.h"

namespace sorvanex {
namespace {

constexpr wchar_t parking_name[] = L"SorvaneXParking";
constexpr wchar_t control_name[] = L"SorvaneXControl";

} // namespace

const wchar_t* parking_window_class()
{
    // Parking windows need no behaviour of their own, so DefWindowProcW handles them.
    win32::ensure_window_class(module::handle(), parking_name, DefWindowProcW);
    return parking_name;
}

const wchar_t* control_window_class(WNDPROC procedure)
{
    win32::ensure_window_class(module::handle(), control_name, procedure);
    return control_name;
}

void unregister_window_classes()
{
    // Return values are ignored, so a class never registered is not an error.
    UnregisterClassW(control_name, module::handle());
    UnregisterClassW(parking_name, module::handle());
}

} // namespace sorvanex
