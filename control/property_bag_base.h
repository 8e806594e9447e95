#pragma once
// IPersistPropertyBag: every read/write property of ISorvaneA, by name, as a Boolean.
#include <ocidl.h>

#include "SorvaneX_h.h"

namespace sorvanex {

class PropertyBagBase : public IPersistPropertyBag {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;
    // A name missing from the bag leaves its property as it is.
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) override;

protected:
    virtual ISorvaneA& automation() = 0;
    virtual void set_clean() = 0;
};

} // namespace sorvanex
