// Late binding: names, dispatch identifiers and Invoke, served from the type library.
#include "bstr.h"
#include "control_library.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanex::test {
namespace {

class Dispatch : public testing::Test {
protected:
    // For property writes, IDispatch expects the one argument to be named DISPID_PROPERTYPUT;
    // other calls pass no named arguments, and arguments run last first.
    HRESULT invoke(DISPID id, WORD flags, VARIANT* arguments, UINT count, VARIANT* result = nullptr)
    {
        DISPID named = DISPID_PROPERTYPUT;
        const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        DISPPARAMS parameters{arguments, put ? &named : nullptr, count, put ? 1u : 0u};
        return control->Invoke(id, IID_NULL, 0, flags, &parameters, result, nullptr, nullptr);
    }
    VARIANT_BOOL get_bool(DISPID id)
    {
        // VariantInit leaves the result as VT_EMPTY before Invoke fills it.
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(S_OK, invoke(id, DISPATCH_PROPERTYGET, nullptr, 0, &result));
        EXPECT_EQ(VT_BOOL, V_VT(&result));
        return V_BOOL(&result);
    }
    HRESULT put_bool(DISPID id, WORD flags, VARIANT_BOOL value)
    {
        VARIANT argument;
        // A VT_BOOL argument owns nothing, so it needs no clearing.
        V_VT(&argument) = VT_BOOL;
        V_BOOL(&argument) = value;
        return invoke(id, flags, &argument, 1);
    }

    win32::ComPtr<ISorvaneA> control = create_control();
};

TEST_F(Dispatch, NamesResolveToTheirIdentifiers)
{
    // The identifiers the type library assigns; "hexchecksum" in lower case shows the lookup
    // ignores case, and Enabled takes the standard DISPID_ENABLED value, -514.
    const std::pair<const wchar_t*, DISPID> names[] = {
        {L"EncryptString", 201},
        {L"DecryptString", 202},
        {L"EncryptFile", 203},
        {L"DecryptFile", 204},
        {L"WipeFile", 205},
        {L"StringChecksum", 206},
        {L"FileChecksum", 207},
        {L"HexEncryptStrings", 208},
        {L"hexchecksum", 209},
        {L"DoubleBuffered", 210},
        {L"AlignDisabled", 211},
        {L"VisibleDockClientCount", 212},
        {L"DrawTextBiDiModeFlagsReadingOnly", 213},
        {L"Enabled", -514},
        {L"InitiateAction", 214},
        {L"IsRightToLeft", 215},
        {L"UseRightToLeftReading", 216},
        {L"UseRightToLeftScrollBar", 217},
        {L"Visible", 218},
        {L"SetSubComponent", 219},
    };
    for (const auto& [name, expected] : names) {
        LPOLESTR text = const_cast<LPOLESTR>(name);
        DISPID id = 0;
        EXPECT_EQ(S_OK, control->GetIDsOfNames(IID_NULL, &text, 1, 0, &id)) << name;
        EXPECT_EQ(expected, id) << name;
    }
    // With several names, the first is the member and the rest are its parameters; InString is
    // expected to resolve to 1.
    LPOLESTR method_and_argument[] = {const_cast<LPOLESTR>(L"EncryptString"), const_cast<LPOLESTR>(L"InString")};
    DISPID ids[2] = {};
    EXPECT_EQ(S_OK, control->GetIDsOfNames(IID_NULL, method_and_argument, 2, 0, ids));
    EXPECT_EQ(1, ids[1]);
    // A prefix of a member name does not match.
    LPOLESTR unknown = const_cast<LPOLESTR>(L"Encrypt");
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, control->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id));
}

TEST_F(Dispatch, TypeInfoIsISorvaneAAtIndexZeroOnly)
{
    UINT count = 0;
    EXPECT_EQ(S_OK, control->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    win32::ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, control->GetTypeInfo(0, 0, info.put()));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_EQ(IID_ISorvaneA, attributes->guid);
    info->ReleaseTypeAttr(attributes);
    // Indexes 1, 2 and the largest UINT are all out of range; the out pointer is preset to
    // non-null so the check sees it cleared.
    for (UINT index : {1u, 2u, 0xFFFFFFFFu}) {
        ITypeInfo* other = reinterpret_cast<ITypeInfo*>(1);
        EXPECT_EQ(DISP_E_BADINDEX, control->GetTypeInfo(index, 0, &other));
        EXPECT_EQ(nullptr, other);
    }

    // IProvideClassInfo gives the coclass's type info, whose guid is the control's CLSID.
    win32::ComPtr<ITypeInfo> class_info;
    ASSERT_EQ(S_OK, query<IProvideClassInfo>(control.get())->GetClassInfo(class_info.put()));
    ASSERT_EQ(S_OK, class_info->GetTypeAttr(&attributes));
    EXPECT_EQ(CLSID_SorvaneA, attributes->guid);
    class_info->ReleaseTypeAttr(attributes);
}

TEST_F(Dispatch, PropertiesTakeGetPutAndPutRef)
{
    // The read/write Boolean properties: HexEncryptStrings, hexchecksum, DoubleBuffered, Enabled
    // and Visible. PUTREF is accepted like PUT, and writing 1 reads back as VARIANT_TRUE.
    for (const DISPID id : {208, 209, 210, -514, 218}) {
        for (const WORD flags : {WORD{DISPATCH_PROPERTYPUT}, WORD{DISPATCH_PROPERTYPUTREF}}) {
            EXPECT_EQ(S_OK, put_bool(id, flags, VARIANT_FALSE)) << id;
            EXPECT_EQ(VARIANT_FALSE, get_bool(id)) << id;
            EXPECT_EQ(S_OK, put_bool(id, flags, 1)) << id;
            EXPECT_EQ(VARIANT_TRUE, get_bool(id)) << id;
        }
    }
    // The early-bound reader sees what the late-bound writer wrote.
    ASSERT_EQ(S_OK, put_bool(208, DISPATCH_PROPERTYPUT, VARIANT_FALSE));
    // Preset to TRUE so the check sees the early-bound reader overwrite it.
    VARIANT_BOOL value = VARIANT_TRUE;
    EXPECT_EQ(S_OK, control->get_HexEncryptStrings(&value));
    EXPECT_EQ(VARIANT_FALSE, value);
    // Read-only properties refuse a write.
    EXPECT_NE(S_OK, put_bool(211, DISPATCH_PROPERTYPUT, VARIANT_TRUE));
}

TEST_F(Dispatch, MethodsMatchEarlyBinding)
{
    const win32::Bstr key{u"key"}, text{u"late and early"};
    win32::Bstr early;
    ASSERT_EQ(S_OK, control->EncryptString(key.get(), text.get(), early.put()));

    // The BSTRs are borrowed from key and text, so these arguments are never cleared.
    VARIANT arguments[2]; // last argument first
    V_VT(&arguments[0]) = VT_BSTR;
    V_BSTR(&arguments[0]) = text.get();
    V_VT(&arguments[1]) = VT_BSTR;
    V_BSTR(&arguments[1]) = key.get();
    VARIANT result;
    VariantInit(&result);
    // 201 is EncryptString; late binding must give the same text as the early-bound call above.
    ASSERT_EQ(S_OK, invoke(201, DISPATCH_METHOD, arguments, 2, &result));
    ASSERT_EQ(VT_BSTR, V_VT(&result));
    EXPECT_EQ(early.text(), win32::text_of(V_BSTR(&result)));
    // Frees the returned BSTR before result is reused.
    VariantClear(&result);

    // 213, DrawTextBiDiModeFlagsReadingOnly, called as a method returns VT_I4 0.
    ASSERT_EQ(S_OK, invoke(213, DISPATCH_METHOD, nullptr, 0, &result));
    EXPECT_EQ(VT_I4, V_VT(&result));
    EXPECT_EQ(0, V_I4(&result));
    // One argument for the two-parameter EncryptString.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, invoke(201, DISPATCH_METHOD, arguments, 1, &result));
    // 300 appears nowhere in the name table.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, invoke(300, DISPATCH_METHOD, nullptr, 0, &result));
}

} // namespace
} // namespace sorvanex::test
