#pragma once
// An error that the program shows to the user: its text is what the error report displays.
#include <windows.h>
#include <oaidl.h>

#include <exception>
#include <string>

namespace testsorvane {

class AppError : public std::exception {
public:
    explicit AppError(std::wstring text) : text_(std::move(text)) {}
    const std::wstring& text() const { return text_; }
    const char* what() const noexcept override { return "TestSorvane error"; }

private:
    std::wstring text_;
};

// A failure HRESULT, with the description and source of the error information when the
// failing object set them, or the system's text for the status otherwise.
class OleException : public AppError {
public:
    OleException(HRESULT status, std::wstring text, std::wstring source)
        : AppError(std::move(text)), status_(status), source_(std::move(source))
    {
    }
    HRESULT status() const { return status_; }
    const std::wstring& source() const { return source_; }

private:
    HRESULT status_;
    std::wstring source_;
};

// The text of a BSTR; a null BSTR is the empty text.
std::wstring wide_of(BSTR text);

// The system's message for a status, or its hexadecimal value when there is none.
std::wstring system_message(HRESULT status);

// Raises a failure status of a call on `object` through `iid`, with the object's error
// information when it supports error information for that interface.
[[noreturn]] void raise_ole_error(HRESULT status, IUnknown* object, REFIID iid);

// Raises a failure status that carries no error information.
[[noreturn]] void raise_status(HRESULT status);

// Raises a failed IDispatch::Invoke, with the description that the exception record carries.
[[noreturn]] void raise_dispatch_error(HRESULT status, EXCEPINFO& exception);

} // namespace testsorvane
