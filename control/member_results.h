#pragma once
// How interface members hand back their results, inside the error guard.
#include <oleauto.h>

#include <type_traits>

#include "error_guard.h"

namespace sorvanex {

inline VARIANT_BOOL to_variant_bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Stores a member's result: a null pointer gets E_POINTER and nothing runs; a BSTR result
// is null until the member succeeds.
template<class Value, class Compute>
HRESULT answer(const ErrorSource& source, Value* out, Compute&& compute)
{
    if (!out)
        return E_POINTER;
    if constexpr (std::is_same_v<Value, BSTR>)
        *out = nullptr;
    return guarded(source, [&] {
        *out = compute();
        return S_OK;
    });
}

template<class Change>
HRESULT change(const ErrorSource& source, Change&& body)
{
    return guarded(source, [&] {
        body();
        return S_OK;
    });
}

// The same for SorvaneA's members.
template<class Value, class Compute>
HRESULT answer(Value* out, Compute&& compute)
{
    return answer(sorvane_a_errors(), out, compute);
}

template<class Change>
HRESULT change(Change&& body)
{
    return change(sorvane_a_errors(), body);
}

} // namespace sorvanex
