/*
 * Answers property browsing with text only: GetDisplayString reads a property through dispatch()
 * and converts it to a BSTR, while pages and predefined values are reported as absent.
 */
#include "property_browsing_base.h"

#include <olectl.h>

namespace sorvanex {

// The property's value in the host's ordinary text form.
HRESULT PropertyBrowsingBase::GetDisplayString(DISPID id, BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS no_arguments{};
    HRESULT status = dispatch().Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &no_arguments, &value, nullptr, nullptr);
    if (SUCCEEDED(status))
        status = VariantChangeType(&value, &value, 0, VT_BSTR);
    // On success the BSTR passes to the caller to free; only a failure clears the variant here.
    if (SUCCEEDED(status))
        *text = V_BSTR(&value);
    else
        VariantClear(&value);
    return status;
}

HRESULT PropertyBrowsingBase::MapPropertyToPage(DISPID, CLSID* page)
{
    if (!page)
        return E_POINTER;
    *page = CLSID_NULL;
    // The same answer for every DISPID.
    return PERPROP_E_NOPAGEAVAILABLE;
}

// No property has a list of named values; hosts offer their own (True and False).
HRESULT PropertyBrowsingBase::GetPredefinedStrings(DISPID, CALPOLESTR* strings, CADWORD* cookies)
{
    if (!strings || !cookies)
        return E_POINTER;
    *strings = CALPOLESTR{};
    *cookies = CADWORD{};
    return E_NOTIMPL;
}

HRESULT PropertyBrowsingBase::GetPredefinedValue(DISPID, DWORD, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    return E_NOTIMPL;
}

HRESULT PropertyBrowsingBase::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_POINTER;
    *pages = CAUUID{};
    // Zero pages with a null array: an empty list, with nothing for the caller to free.
    return S_OK;
}

} // namespace sorvanex
