#pragma once
// Every interface member runs inside guarded(): no exception crosses the COM boundary.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace sorvanex {

// A failure that carries its own OLE status, such as E_OUTOFMEMORY.
class OleError : public std::runtime_error {
public:
    OleError(HRESULT status, const std::string& message) : std::runtime_error(message), status_(status) {}
    HRESULT status() const { return status_; }

private:
    HRESULT status_;
};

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
