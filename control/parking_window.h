#pragma once
// A hidden window per thread that holds control windows while no container shows them.
#include <windows.h>

namespace sorvanex {

// While a lease lives, its thread's parking window exists; the last lease destroys it.
class ParkingWindowLease {
public:
    ParkingWindowLease();
    ParkingWindowLease(const ParkingWindowLease&) = delete;
    ParkingWindowLease& operator=(const ParkingWindowLease&) = delete;
    ~ParkingWindowLease();

    HWND window() const;
};

} // namespace sorvanex
