/*
 * Holds one Win32 handle and passes it, exactly once, to the close function given as a template
 * argument when the handle is replaced or destroyed. A null handle counts as empty and is never
 * closed. Moves leave the source empty, put() closes the current handle before an API fills it,
 * and release() gives the handle up unclosed.
 */
#pragma once
// Owns one Win32 handle and closes it exactly once, with the function that frees its kind.
#include <windows.h>

#include <utility>

namespace win32 {

template<class Handle, auto close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        // On self-move the exchange empties handle_ first, so reset closes nothing and stores the
        // same handle again.
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle* put()
    {
        reset();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr)
    {
        if (handle_)
            close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using UniqueHkey = UniqueHandle<HKEY, RegCloseKey>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindow>;

} // namespace win32
