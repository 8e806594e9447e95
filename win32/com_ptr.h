#pragma once
// A counted reference to a COM interface: releases what it holds, exactly once.
#include <unknwn.h>

#include <utility>

namespace win32 {

template<class T>
class ComPtr {
public:
    ComPtr() = default;
    // Shares the pointer: takes a reference of its own.
    ComPtr(T* pointer) : pointer_(pointer) { add_ref(); }
    ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Takes over a reference the caller already owns.
    static ComPtr adopt(T* pointer)
    {
        ComPtr result;
        result.pointer_ = pointer;
        return result;
    }

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // For out parameters: empties this pointer and lets the callee fill it.
    T** put()
    {
        reset();
        return &pointer_;
    }
    void reset()
    {
        if (pointer_)
            std::exchange(pointer_, nullptr)->Release();
    }

    // Hands a new reference to the caller's out parameter.
    HRESULT copy_to(T** out) const
    {
        if (!out)
            return E_POINTER;
        *out = pointer_;
        add_ref();
        return S_OK;
    }

    template<class U>
    ComPtr<U> query() const
    {
        ComPtr<U> result;
        if (pointer_)
            pointer_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(result.put()));
        return result;
    }

private:
    void add_ref() const
    {
        if (pointer_)
            pointer_->AddRef();
    }
    T* pointer_ = nullptr;
};

} // namespace win32
