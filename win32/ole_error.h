#pragma once
// A failure that carries its own OLE status, such as E_OUTOFMEMORY.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace win32 {

class OleError : public std::runtime_error {
public:
    OleError(HRESULT status, const std::string& message) : std::runtime_error(message), status_(status) {}
    HRESULT status() const { return status_; }

private:
    HRESULT status_;
};

} // namespace win32
