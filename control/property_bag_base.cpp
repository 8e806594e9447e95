/*
 * Loads and saves the Boolean properties listed in bag_properties by name, calling each getter or
 * setter through a member pointer on the object that automation() returns. Load skips names the
 * bag lacks but stops at a value that will not convert. A complete pass calls set_clean, as does
 * Save when asked to clear the dirty state.
 */
#include "property_bag_base.h"

#include <array>

namespace sorvanex {
namespace {

// A bag name together with the ISorvaneA getter and setter that carry its value.
struct BagProperty {
    const wchar_t* name;
    HRESULT (STDMETHODCALLTYPE ISorvaneA::*read)(VARIANT_BOOL*);
    HRESULT (STDMETHODCALLTYPE ISorvaneA::*write)(VARIANT_BOOL);
};

// In type-library order.
const std::array<BagProperty, 5> bag_properties{{
    {L"HexEncryptStrings", &ISorvaneA::get_HexEncryptStrings, &ISorvaneA::put_HexEncryptStrings},
    {L"HexChecksum", &ISorvaneA::get_HexChecksum, &ISorvaneA::put_HexChecksum},
    {L"DoubleBuffered", &ISorvaneA::get_DoubleBuffered, &ISorvaneA::put_DoubleBuffered},
    {L"Enabled", &ISorvaneA::get_Enabled, &ISorvaneA::put_Enabled},
    {L"Visible", &ISorvaneA::get_Visible, &ISorvaneA::put_Visible},
}};

VARIANT boolean_variant()
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    return value;
}

} // namespace

HRESULT PropertyBagBase::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_SorvaneA;
    return S_OK;
}

HRESULT PropertyBagBase::InitNew() { return S_OK; }

HRESULT PropertyBagBase::Load(IPropertyBag* bag, IErrorLog* log)
{
    if (!bag)
        return E_POINTER;
    ISorvaneA& control = automation();
    for (const BagProperty& property : bag_properties) {
        // VT_BOOL tells the bag which type is wanted, but a bag may return another type, hence the
        // conversion below.
        VARIANT value = boolean_variant();
        if (FAILED(bag->Read(property.name, &value, log)))
            continue;
        // For example, a VT_I4 of 1 becomes VARIANT_TRUE; a value that cannot convert ends the
        // load, leaving the earlier properties set and the state not marked clean.
        const HRESULT converted = VariantChangeType(&value, &value, 0, VT_BOOL);
        if (SUCCEEDED(converted))
            (control.*property.write)(V_BOOL(&value));
        VariantClear(&value);
        if (FAILED(converted))
            return converted;
    }
    set_clean();
    return S_OK;
}

HRESULT PropertyBagBase::Save(IPropertyBag* bag, BOOL clear_dirty, BOOL)
{
    if (!bag)
        return E_POINTER;
    ISorvaneA& control = automation();
    for (const BagProperty& property : bag_properties) {
        VARIANT value = boolean_variant();
        // The getter writes straight into the variant; a VT_BOOL holds nothing to free, so no
        // clear follows.
        HRESULT status = (control.*property.read)(&V_BOOL(&value));
        if (SUCCEEDED(status))
            status = bag->Write(property.name, &value);
        if (FAILED(status))
            return status;
    }
    if (clear_dirty)
        set_clean();
    return S_OK;
}

} // namespace sorvanex
