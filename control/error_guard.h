#pragma once
// Every interface member runs inside guarded(): no exception crosses the COM boundary.
#include <windows.h>

#include "ole_error.h"

namespace sorvanex {

// Turns the exception being handled into E_UNEXPECTED (or an OleError's negative status)
// and leaves error information for the caller, naming ISorvaneA and "SorvaneX.SorvaneA".
HRESULT report_current_exception() noexcept;

template <class Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return report_current_exception();
    }
}

} // namespace sorvanex
