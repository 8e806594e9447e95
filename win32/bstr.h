#pragma once
// BSTR arguments and results of the automation interface.
#include <windows.h>
#include <oleauto.h>

#include <string_view>
#include <utility>

#include "ole_error.h"

namespace win32 {

// A null BSTR counts as the empty text.
inline std::u16string_view text_of(BSTR value)
{
    if (!value)
        return {};
    return {reinterpret_cast<const char16_t*>(value), SysStringLen(value)};
}

// A new BSTR that the caller owns.
inline BSTR allocate_bstr(std::u16string_view text)
{
    BSTR result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    if (!result)
        throw OleError(E_OUTOFMEMORY, "Out of memory for the result text");
    return result;
}

// Owns one BSTR and frees it with the system string allocator.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text) : value_(allocate_bstr(text)) {}
    Bstr(Bstr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        std::swap(value_, other.value_);
        return *this;
    }
    ~Bstr() { SysFreeString(value_); }

    BSTR get() const { return value_; }
    BSTR* put()
    {
        SysFreeString(std::exchange(value_, nullptr));
        return &value_;
    }
    BSTR release() { return std::exchange(value_, nullptr); }
    std::u16string_view text() const { return text_of(value_); }

private:
    BSTR value_ = nullptr;
};

} // namespace win32
