#pragma once
// Every interface member runs inside guarded(): no exception crosses the COM boundary.
#include <windows.h>

#include <string>

#include "ole_error.h"

namespace sorvanex {

// What a caller's error information names: the interface and the object's ProgID.
struct ErrorSource {
    const IID* iid;
    const wchar_t* prog_id;
};
ErrorSource sorvane_a_errors(); // ISorvaneA, "SorvaneX.SorvaneA"

// Turns the exception being handled into E_UNEXPECTED (or an OleError's negative status)
// and leaves error information for the caller.
HRESULT report_current_exception(const ErrorSource& source = sorvane_a_errors()) noexcept;

// Leaves error information with `description` and returns `status`: a failure the
// member itself found, not an exception.
HRESULT report_error(const ErrorSource& source, HRESULT status, const std::wstring& description) noexcept;

template<class Body>
HRESULT guarded(const ErrorSource& source, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return report_current_exception(source);
    }
}

template<class Body>
HRESULT guarded(Body&& body) noexcept
{
    return guarded(sorvane_a_errors(), body);
}

} // namespace sorvanex
