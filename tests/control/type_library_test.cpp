// The type library inside both builds of SorvaneX.ocx, attribute by attribute.
#include "bstr.h"
#include "control_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanex::test {
namespace {

struct Build {
    // Used as the test-name suffix.
    const char* name;
    std::wstring path;
    // Expected in the library's attributes.
    SYSKIND kind;
    // Multiplies the number of table slots to give the expected table size.
    unsigned pointer_size; // of the system the file is for
};

struct Documentation {
    // UTF-16 copies of the returned strings, which are freed with their wrappers.
    std::u16string name, help;
};

// Works for both ITypeLib, where the identifier is a type index, and ITypeInfo, where it is a
// member id; -1 asks for the library or the type itself.
template<class Source>
Documentation documentation(Source* source, MEMBERID id)
{
    win32::Bstr name, help;
    EXPECT_EQ(S_OK, source->GetDocumentation(id, name.put(), help.put(), nullptr, nullptr));
    return {std::u16string(name.text()), std::u16string(help.text())};
}

// One entry of ISorvaneA's function table.
struct Member {
    // The slot in the function table: slots 0 to 6 are taken by IUnknown (3) and IDispatch (4), so
    // the first own member sits at 7.
    int position;
    // A property's reader and writer share one id.
    DISPID id;
    INVOKEKIND kind;
    std::vector<std::u16string> names; // the member, then its named parameters
    std::vector<VARTYPE> types; // parameter types; VT_BYREF marks a pointer
    // When true, only the final parameter is out and retval; every other parameter must be in
    // only.
    bool retval; // the last parameter is out, retval
    bool hidden;
};

// Short names that keep the table below readable.
const INVOKEKIND method = INVOKE_FUNC, get = INVOKE_PROPERTYGET, put = INVOKE_PROPERTYPUT;
// Suffix _out marks a pointer parameter, matching what type_of returns for VT_PTR.
const VARTYPE bstr = VT_BSTR, bstr_out = VT_BSTR | VT_BYREF, long_out = VT_I4 | VT_BYREF, bool_in = VT_BOOL,
              bool_out = VT_BOOL | VT_BYREF;

// Twenty-five entries for slots 7 to 31, in table order; a writer lists only its member name,
// because writer names are not compared.
const std::vector<Member> members = {
    {7, 201, method, {u"EncryptString", u"Key", u"InString", u"Value"}, {bstr, bstr, bstr_out}, true, false},
    {8, 202, method, {u"DecryptString", u"Key", u"InString", u"Value"}, {bstr, bstr, bstr_out}, true, false},
    {9,
     203,
     method,
     {u"EncryptFile", u"Key", u"InPath", u"OutPath", u"Value"},
     {bstr, bstr, bstr, long_out},
     true,
     false},
    {10,
     204,
     method,
     {u"DecryptFile", u"Key", u"InPath", u"OutPath", u"Value"},
     {bstr, bstr, bstr, long_out},
     true,
     false},
    {11, 205, method, {u"WipeFile", u"InPath", u"Value"}, {bstr, long_out}, true, false},
    {12, 206, method, {u"StringChecksum", u"InString", u"Value"}, {bstr, bstr_out}, true, false},
    {13, 207, method, {u"FileChecksum", u"InPath", u"Value"}, {bstr, bstr_out}, true, false},
    {14, 208, get, {u"HexEncryptStrings", u"Value"}, {bool_out}, true, false},
    {15, 208, put, {u"HexEncryptStrings"}, {bool_in}, false, false},
    {16, 209, get, {u"HexChecksum", u"Value"}, {bool_out}, true, false},
    {17, 209, put, {u"HexChecksum"}, {bool_in}, false, false},
    {18, 210, get, {u"DoubleBuffered", u"Value"}, {bool_out}, true, true},
    {19, 210, put, {u"DoubleBuffered"}, {bool_in}, false, true},
    {20, 211, get, {u"AlignDisabled", u"Value"}, {bool_out}, true, true},
    {21, 212, get, {u"VisibleDockClientCount", u"Value"}, {long_out}, true, true},
    {22, 213, method, {u"DrawTextBiDiModeFlagsReadingOnly", u"Value"}, {long_out}, true, false},
    {23, -514, get, {u"Enabled", u"Value"}, {bool_out}, true, true},
    {24, -514, put, {u"Enabled"}, {bool_in}, false, true},
    {25, 214, method, {u"InitiateAction"}, {}, false, false},
    {26, 215, method, {u"IsRightToLeft", u"Value"}, {bool_out}, true, false},
    {27, 216, method, {u"UseRightToLeftReading", u"Value"}, {bool_out}, true, false},
    {28, 217, method, {u"UseRightToLeftScrollBar", u"Value"}, {bool_out}, true, false},
    {29, 218, get, {u"Visible", u"Value"}, {bool_out}, true, true},
    {30, 218, put, {u"Visible"}, {bool_in}, false, true},
    {31, 219, method, {u"SetSubComponent", u"IsSubComponent"}, {bool_in}, false, false},
};

VARTYPE type_of(const TYPEDESC& type)
{
    // Folds one level of VT_PTR into the pointed-to type plus VT_BYREF, so a BSTR* reads as
    // VT_BSTR | VT_BYREF; any other type is returned as it stands.
    return type.vt == VT_PTR ? static_cast<VARTYPE>(type.lptdesc->vt | VT_BYREF) : type.vt;
}

class TypeLibrary : public testing::TestWithParam<Build> {
protected:
    void SetUp() override
    {
        // A missing file skips the test instead of failing it.
        if (GetFileAttributesW(GetParam().path.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "not built: the Win32 build goes to build/win32";
        // REGKIND_NONE loads the library without registering it.
        ASSERT_EQ(S_OK, LoadTypeLibEx(GetParam().path.c_str(), REGKIND_NONE, library.put()));
    }

    struct Type {
        win32::ComPtr<ITypeInfo> info;
        // A copy of the attributes, so they stay readable after ReleaseTypeAttr.
        TYPEATTR attributes;
    };
    // Copies the type's attributes and releases the loader's own block at once.
    Type type(UINT index)
    {
        Type result;
        EXPECT_EQ(S_OK, library->GetTypeInfo(index, result.info.put()));
        TYPEATTR* attributes = nullptr;
        EXPECT_EQ(S_OK, result.info->GetTypeAttr(&attributes));
        result.attributes = *attributes;
        result.info->ReleaseTypeAttr(attributes);
        return result;
    }

    // The interface side of the dual interface: it holds the function table.
    win32::ComPtr<ITypeInfo> function_table()
    {
        // For a dual interface, asking the dispatch view for implemented type -1 yields its
        // interface view; on failure the returned pointer stays empty, which callers check.
        const Type dispatch = type(0);
        HREFTYPE reference = 0;
        win32::ComPtr<ITypeInfo> table;
        if (SUCCEEDED(dispatch.info->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference)))
            dispatch.info->GetRefTypeInfo(reference, table.put());
        return table;
    }

    // Loaded afresh for each test in SetUp.
    win32::ComPtr<ITypeLib> library;
};

TEST_P(TypeLibrary, LibraryAttributes)
{
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&attributes));
    EXPECT_EQ(LIBID_SorvaneX, attributes->guid);
    // Locale 0, the neutral locale, as the registration lookup also assumes.
    EXPECT_EQ(0u, attributes->lcid);
    EXPECT_EQ(GetParam().kind, attributes->syskind);
    EXPECT_EQ(1, attributes->wMajorVerNum);
    EXPECT_EQ(0, attributes->wMinorVerNum);
    // The loader adds FHASDISKIMAGE for a library read from a file.
    EXPECT_EQ(LIBFLAG_FCONTROL, attributes->wLibFlags & ~LIBFLAG_FHASDISKIMAGE);
    library->ReleaseTLibAttr(attributes);
    const Documentation doc = documentation(library.get(), -1);
    EXPECT_EQ(u"SorvaneX", doc.name);
    EXPECT_EQ(u"SorvaneX Library", doc.help);
    // Three types: the dual interface, the events interface and the class.
    EXPECT_EQ(3u, library->GetTypeInfoCount());
}

TEST_P(TypeLibrary, TypesInOrderWithTheirVersionsFlagsAndHelp)
{
    struct Expected {
        const char16_t* name;
        TYPEKIND kind;
        GUID guid;
        WORD flags;
        const char16_t* help;
    };
    const Expected expected[] = {
        // The loader shows the dispatch view of the dual interface without FOLEAUTOMATION;
        // its interface view below, and the compiled file, carry it.
        {u"ISorvaneA", TKIND_DISPATCH, IID_ISorvaneA, TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE,
         u"Dispatch interface for SorvaneA Control"},
        {u"ISorvaneAEvents", TKIND_DISPATCH, DIID_ISorvaneAEvents, TYPEFLAG_FDISPATCHABLE,
         u"Events interface for SorvaneA Control"},
        {u"SorvaneA", TKIND_COCLASS, CLSID_SorvaneA, TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE, u"SorvaneA Control"},
    };
    // Each index selects both the type info and, for documentation, the type within the library.
    for (UINT index = 0; index < 3; ++index) {
        const Type described = type(index);
        const Documentation doc = documentation(library.get(), static_cast<INT>(index));
        EXPECT_EQ(expected[index].name, doc.name);
        EXPECT_EQ(expected[index].help, doc.help);
        EXPECT_EQ(expected[index].kind, described.attributes.typekind);
        EXPECT_EQ(expected[index].guid, described.attributes.guid);
        EXPECT_EQ(expected[index].flags, described.attributes.wTypeFlags) << index;
        // Each type is version 2.1, while the library itself is 1.0.
        EXPECT_EQ(2, described.attributes.wMajorVerNum) << index;
        EXPECT_EQ(1, described.attributes.wMinorVerNum) << index;
    }
    // The events interface declares no methods or properties.
    const Type events = type(1);
    EXPECT_EQ(0, events.attributes.cFuncs);
    EXPECT_EQ(0, events.attributes.cVars);
}

TEST_P(TypeLibrary, ClassImplementsTheInterfaceAndTheEventSource)
{
    const Type coclass = type(2);
    // Two implemented types: the interface first, then the event source.
    ASSERT_EQ(2, coclass.attributes.cImplTypes);
    const std::pair<GUID, INT> implemented[] = {{IID_ISorvaneA, IMPLTYPEFLAG_FDEFAULT},
                                                {DIID_ISorvaneAEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    for (UINT index = 0; index < 2; ++index) {
        HREFTYPE reference = 0;
        INT flags = 0;
        ASSERT_EQ(S_OK, coclass.info->GetRefTypeOfImplType(index, &reference));
        ASSERT_EQ(S_OK, coclass.info->GetImplTypeFlags(index, &flags));
        win32::ComPtr<ITypeInfo> target;
        ASSERT_EQ(S_OK, coclass.info->GetRefTypeInfo(reference, target.put()));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, target->GetTypeAttr(&attributes));
        EXPECT_EQ(implemented[index].first, attributes->guid);
        target->ReleaseTypeAttr(attributes);
        // Both entries are defaults; only the events interface is also a source.
        EXPECT_EQ(implemented[index].second, flags);
    }
}

TEST_P(TypeLibrary, FunctionTableOfISorvaneA)
{
    const win32::ComPtr<ITypeInfo> table = function_table();
    ASSERT_TRUE(table);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, table->GetTypeAttr(&attributes));
    EXPECT_EQ(TKIND_INTERFACE, attributes->typekind);
    EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE, attributes->wTypeFlags);
    // Thirty-two slots, 7 inherited plus 25 own: 256 bytes for a Win64 file and 128 for a Win32
    // one.
    EXPECT_EQ(32u * GetParam().pointer_size, attributes->cbSizeVft);
    // cFuncs counts only the interface's own 25 members, not the inherited ones.
    ASSERT_EQ(members.size(), attributes->cFuncs);
    table->ReleaseTypeAttr(attributes);

    for (UINT index = 0; index < members.size(); ++index) {
        const Member& member = members[index];
        FUNCDESC* function = nullptr;
        ASSERT_EQ(S_OK, table->GetFuncDesc(index, &function));
        SCOPED_TRACE(testing::Message() << "position " << member.position);
        // The loader gives entry offsets in this process's pointer size, whatever the file's system.
        EXPECT_EQ(member.position * static_cast<int>(sizeof(void*)), function->oVft);
        EXPECT_EQ(member.id, function->memid);
        EXPECT_EQ(member.kind, function->invkind);
        EXPECT_EQ(CC_STDCALL, function->callconv);
        EXPECT_EQ(VT_HRESULT, function->elemdescFunc.tdesc.vt);
        EXPECT_EQ(member.hidden, (function->wFuncFlags & FUNCFLAG_FHIDDEN) != 0);
        // No parameter is optional.
        EXPECT_EQ(0, function->cParamsOpt);
        ASSERT_EQ(member.types.size(), static_cast<std::size_t>(function->cParams));
        for (std::size_t i = 0; i < member.types.size(); ++i) {
            EXPECT_EQ(member.types[i], type_of(function->lprgelemdescParam[i].tdesc));
            const USHORT flags = function->lprgelemdescParam[i].paramdesc.wParamFlags;
            // For EncryptFile the three BSTR parameters must be FIN and the final long pointer
            // FOUT | FRETVAL.
            const bool last_out = member.retval && i + 1 == member.types.size();
            EXPECT_EQ(last_out ? PARAMFLAG_FOUT | PARAMFLAG_FRETVAL : PARAMFLAG_FIN, flags);
        }
        table->ReleaseFuncDesc(function);

        win32::Bstr name, help;
        // Looked up by member id, so a reader and its writer both return the same member name.
        ASSERT_EQ(S_OK, table->GetDocumentation(member.id, name.put(), help.put(), nullptr, nullptr));
        EXPECT_EQ(member.names.front(), name.text());
        EXPECT_EQ(u"", help.text()); // no member carries a help string
    }
}

TEST_P(TypeLibrary, ParameterNames)
{
    const win32::ComPtr<ITypeInfo> table = function_table();
    ASSERT_TRUE(table);
    for (UINT index = 0; index < members.size(); ++index) {
        const Member& member = members[index];
        FUNCDESC* function = nullptr;
        ASSERT_EQ(S_OK, table->GetFuncDesc(index, &function));
        // Eight slots are enough: the longest list, EncryptFile's, has five names.
        BSTR names[8] = {};
        UINT count = 0;
        // GetNames answers for the first descriptor with the identifier, the reader of a
        // property; the writers' unnamed value is checked in the compiled library itself.
        const HRESULT status = table->GetNames(function->memid, names, 8, &count);
        // Read before ReleaseFuncDesc, after which the descriptor must not be touched.
        const bool writer = function->invkind == INVOKE_PROPERTYPUT;
        table->ReleaseFuncDesc(function);
        ASSERT_EQ(S_OK, status);
        std::vector<std::u16string> got;
        for (UINT i = 0; i < count; ++i) {
            // Each name is copied and then freed, whether or not it is compared.
            got.emplace_back(win32::text_of(names[i]));
            SysFreeString(names[i]);
        }
        if (!writer) {
            EXPECT_EQ(member.names, got) << "position " << member.position;
        }
    }
}

TEST_P(TypeLibrary, IDispatchComesFromStdOle2)
{
    const Type dispatch = type(0);
    HREFTYPE reference = 0;
    // Implemented type 0 of the dispatch view is its base, IDispatch.
    ASSERT_EQ(S_OK, dispatch.info->GetRefTypeOfImplType(0, &reference));
    win32::ComPtr<ITypeInfo> base;
    ASSERT_EQ(S_OK, dispatch.info->GetRefTypeInfo(reference, base.put()));
    win32::ComPtr<ITypeLib> container;
    UINT index = 0;
    // The base's containing library must be a separate library with the GUID and major version
    // checked here, not this file's library.
    ASSERT_EQ(S_OK, base->GetContainingTypeLib(container.put(), &index));
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, container->GetLibAttr(&attributes));
    EXPECT_EQ(GUID({0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}), attributes->guid);
    EXPECT_EQ(2, attributes->wMajorVerNum);
    container->ReleaseTLibAttr(attributes);
    // Documentation -1 on a type info gives the type's own name.
    EXPECT_EQ(u"IDispatch", documentation(base.get(), -1).name);
}

// The file beside the test program is this build's own; the 64-bit build checks the
// Win32 file as well, since 64-bit tools read its type library too.
std::vector<Build> builds()
{
    // Each build checks its own file: the Win32 one in the Win32 test machine.
    if constexpr (sizeof(void*) == 8)
        return {{"Win64", control_library_path(), SYS_WIN64, 8}};
    else
        return {{"Win32", control_library_path(), SYS_WIN32, 4}};
}

// builds() gives one build per test program, chosen by pointer size: the 64-bit program checks
// SYS_WIN64 with 8-byte pointers, the 32-bit one SYS_WIN32 with 4, each against the library beside
// it.
INSTANTIATE_TEST_SUITE_P(Builds, TypeLibrary, testing::ValuesIn(builds()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvanex::test
