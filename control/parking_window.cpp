/*
 * Keeps one hidden popup window per thread, counted by leases: the first lease on a thread creates
 * it, later leases share it, and destroying the last lease destroys the window.
 */
#include "parking_window.h"

#include "error_guard.h"
#include "module.h"
#include "window_class.h"

#include <utility>

namespace sorvanex {
namespace {

// Windows belong to the thread that creates them, so each apartment thread has its own.
struct ThreadParking {
    HWND window = nullptr;
    int leases = 0;
};
thread_local ThreadParking parking;

} // namespace

ParkingWindowLease::ParkingWindowLease()
{
    if (parking.leases == 0) {
        parking.window = CreateWindowExW(0, parking_window_class(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                         module::handle(), nullptr);
        // A failed creation throws before the count rises, so the next lease on this thread tries
        // again.
        if (!parking.window)
            throw win32::OleError(HRESULT_FROM_WIN32(GetLastError()), "The parking window cannot be created");
    }
    ++parking.leases;
}

ParkingWindowLease::~ParkingWindowLease()
{
    // The exchange leaves the slot null, so window() returns null until a new lease creates
    // another window.
    if (--parking.leases == 0)
        DestroyWindow(std::exchange(parking.window, nullptr));
}

HWND ParkingWindowLease::window() const { return parking.window; }

} // namespace sorvanex
