#pragma once
// A list of texts as scripts pass one in a VARIANT: a string; VBScript's array (a
// SAFEARRAY of VARIANT) or a typed SAFEARRAY of BSTR; or a JScript array object, read
// through its "length" and indexed properties. Empty and Null give no text.
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace sorvanex {

// Owns the texts and wipes them when it goes: they may be secret keys.
class ScriptTexts {
public:
    // Throws OleError(DISP_E_TYPEMISMATCH) for anything that is not one of these forms,
    // naming `what` ("Recipients", say) in its message.
    ScriptTexts(const VARIANT& value, const char* what);
    ScriptTexts(const ScriptTexts&) = delete;
    ScriptTexts& operator=(const ScriptTexts&) = delete;
    ~ScriptTexts();

    const std::vector<std::u16string>& texts() const { return texts_; }

private:
    void add(const VARIANT& value, const char* what, bool top_level);
    void add_safe_array(SAFEARRAY* array, VARTYPE element_type, const char* what);
    bool add_script_array(IDispatch* object, const char* what);

    std::vector<std::u16string> texts_;
};

} // namespace sorvanex
