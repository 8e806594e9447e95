/*
 * Collects into texts_ the texts a script passes in one VARIANT, with add as the only entry point.
 * add reads a by-reference VARIANT through its reference, sends SAFEARRAYs to add_safe_array and
 * dispatch objects to add_script_array, and takes plain and by-reference BSTRs directly. Both
 * array readers feed each element back into add with top_level false, so an element may be a
 * string but never another array. Any other type ends in refuse, and the destructor overwrites
 * every collected text before the strings are freed.
 */
#include "script_texts.h"

#include "bstr.h"
#include "com_ptr.h"
#include "secure_zero.h"

#include <string>

namespace sorvanex {
namespace {

// Owns one VARIANT and clears it.
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value_); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    // VariantClear releases whatever the VARIANT holds, such as a BSTR copied out of an array or a
    // value that a property get returned.
    ~OwnedVariant() { VariantClear(&value_); }
    VARIANT* get() { return &value_; }
    const VARIANT& operator*() const { return value_; }

private:
    VARIANT value_;
};

[[noreturn]] void refuse(const char* what)
{
    throw win32::OleError(DISP_E_TYPEMISMATCH, std::string(what) + " must be a string or an array of strings");
}

// A property of a script object read by name; false when it has none.
bool property_of(IDispatch* object, const std::wstring& name, VARIANT* value)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID id = DISPID_UNKNOWN;
    // If the object does not know the name, the result is false rather than an error, so the
    // caller decides what a missing property means.
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        return false;
    DISPPARAMS none{};
    return SUCCEEDED(
        object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr));
}

} // namespace

ScriptTexts::ScriptTexts(const VARIANT& value, const char* what) { add(value, what, true); }

ScriptTexts::~ScriptTexts()
{
    for (auto& text : texts_)
        sorvane::secure_zero(text.data(), text.size() * sizeof(char16_t));
}

void ScriptTexts::add(const VARIANT& value, const char* what, bool top_level)
{
    const VARTYPE type = V_VT(&value);
    // A VARIANT passed by reference to another VARIANT is read with the same top_level, so this
    // unwrapping does not count as nesting.
    if (type == (VT_BYREF | VT_VARIANT))
        return add(*V_VARIANTREF(&value), what, top_level);
    if (type & VT_ARRAY) {
        if (!top_level)
            refuse(what); // no arrays of arrays
        // Masking with VT_TYPEMASK strips the VT_ARRAY and VT_BYREF flags, so VT_ARRAY | VT_BSTR
        // gives VT_BSTR as the element type.
        return add_safe_array((type & VT_BYREF) ? *V_ARRAYREF(&value) : V_ARRAY(&value), type & VT_TYPEMASK, what);
    }
    if (type == VT_EMPTY || type == VT_NULL)
        return;
    if (type == VT_BSTR) {
        texts_.emplace_back(win32::text_of(V_BSTR(&value)));
        return;
    }
    if (type == (VT_BYREF | VT_BSTR)) {
        texts_.emplace_back(win32::text_of(*V_BSTRREF(&value)));
        return;
    }
    // A non-null dispatch object at top level is tried as a script array, and one without a usable
    // length falls through to refuse.
    if (type == VT_DISPATCH && top_level && V_DISPATCH(&value) && add_script_array(V_DISPATCH(&value), what))
        return;
    refuse(what);
}

void ScriptTexts::add_safe_array(SAFEARRAY* array, VARTYPE element_type, const char* what)
{
    if (!array)
        return;
    if (SafeArrayGetDim(array) != 1 || (element_type != VT_VARIANT && element_type != VT_BSTR))
        refuse(what);
    LONG lowest = 0;
    LONG highest = -1;
    SafeArrayGetLBound(array, 1, &lowest);
    SafeArrayGetUBound(array, 1, &highest);
    // Both bounds are inclusive: with lowest 1 and highest 3, the loop reads indices 1, 2 and 3.
    for (LONG index = lowest; index <= highest; ++index) {
        OwnedVariant element;
        HRESULT status = S_OK;
        if (element_type == VT_VARIANT) {
            status = SafeArrayGetElement(array, &index, element.get());
        } else {
            // For a BSTR array, SafeArrayGetElement copies one BSTR into the given pointer.
            // Setting the tag to VT_BSTR first lets OwnedVariant free that copy.
            V_VT(element.get()) = VT_BSTR;
            V_BSTR(element.get()) = nullptr;
            status = SafeArrayGetElement(array, &index, &V_BSTR(element.get()));
        }
        if (FAILED(status))
            throw win32::OleError(status, std::string("Could not read ") + what);
        add(*element, what, false);
    }
}

bool ScriptTexts::add_script_array(IDispatch* object, const char* what)
{
    OwnedVariant length;
    // length is converted in place to a 32-bit integer. A missing, non-numeric or negative length
    // means the object is not read as an array.
    if (!property_of(object, L"length", length.get()) ||
        FAILED(VariantChangeType(length.get(), length.get(), 0, VT_I4)) || V_I4(length.get()) < 0)
        return false;
    for (LONG index = 0; index < V_I4(length.get()); ++index) {
        OwnedVariant element;
        // Within the stated length, a missing index is a type mismatch, not the end of the list.
        if (!property_of(object, std::to_wstring(index), element.get()))
            refuse(what);
        add(*element, what, false);
    }
    return true;
}

} // namespace sorvanex
