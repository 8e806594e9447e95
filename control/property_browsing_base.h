/*
 * A base that supplies IPerPropertyBrowsing and ISpecifyPropertyPages over a single IDispatch; the
 * derived class adds the IUnknown methods and dispatch().
 */
#pragma once
// IPerPropertyBrowsing and ISpecifyPropertyPages: property values as text; no property pages.
#include <ocidl.h>

namespace sorvanex {

class PropertyBrowsingBase : public IPerPropertyBrowsing, public ISpecifyPropertyPages {
public:
    // IPerPropertyBrowsing
    HRESULT STDMETHODCALLTYPE GetDisplayString(DISPID id, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE MapPropertyToPage(DISPID id, CLSID* page) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* value) override;

    // ISpecifyPropertyPages
    HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

protected:
    // GetDisplayString sends DISPATCH_PROPERTYGET with no arguments to this object, so any
    // property it can read can be shown.
    virtual IDispatch& dispatch() = 0;
};

} // namespace sorvanex
