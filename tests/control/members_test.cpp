// ISorvaneA as early-bound hosts call it: by function-table position.
#include "bstr.h"
#include "control_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sorvanex::test {
namespace {

// Calls entry `position` of the interface's function table, as a host compiled against the
// type library does.
template<class... Arguments>
HRESULT call_at(ISorvaneA* control, int position, Arguments... arguments)
{
    using Entry = HRESULT(STDMETHODCALLTYPE*)(ISorvaneA*, Arguments...);
    // Reads the function-table pointer at the start of the object and calls entry position with
    // the object as its first argument. Entries 0 to 2 are IUnknown and 3 to 6 IDispatch, so
    // ISorvaneA's own members start at 7.
    return (*reinterpret_cast<Entry* const*>(control))[position](control, arguments...);
}

// The text arguments go first and the BSTR result pointer goes last, as in the string members.
template<class... Texts>
std::u16string string_at(ISorvaneA* control, int position, Texts... texts)
{
    win32::Bstr result;
    EXPECT_EQ(S_OK, call_at(control, position, texts..., result.put()));
    return std::u16string(result.text());
}

long long_at(ISorvaneA* control, int position)
{
    // Preset to 12345 so the test sees the member overwrite it.
    LONG value = 12345;
    EXPECT_EQ(S_OK, call_at(control, position, &value));
    return value;
}

VARIANT_BOOL bool_at(ISorvaneA* control, int position)
{
    // Preset to 123, which is neither VARIANT_TRUE nor VARIANT_FALSE, so a member that writes
    // nothing is caught.
    VARIANT_BOOL value = 123;
    EXPECT_EQ(S_OK, call_at(control, position, &value));
    return value;
}

class Members : public testing::Test {
protected:
    win32::ComPtr<ISorvaneA> control = create_control();
    // Each test gets a fresh control and a sorvanex-members folder under the temporary path,
    // removed at the end.
    TemporaryFolder folder{L"sorvanex-members"};
    win32::Bstr key{u"secret"};
};

TEST_F(Members, StringOperationsAtPositions7And8And12)
{
    const win32::Bstr text{u"Hello, World!"};
    // 7 is EncryptString: 13 characters give 13 bytes, and 13 bytes give 26 upper-case hex digits.
    const std::u16string encrypted = string_at(control.get(), 7, key.get(), text.get());
    EXPECT_EQ(26u, encrypted.size()); // hex text: two digits a byte, nothing added
    EXPECT_EQ(std::u16string::npos, encrypted.find_first_not_of(u"0123456789ABCDEF"));
    const win32::Bstr cipher_text{encrypted};
    // 8 is DecryptString, which takes the hex text back to the original.
    EXPECT_EQ(u"Hello, World!", string_at(control.get(), 8, key.get(), cipher_text.get()));

    const win32::Bstr abc{u"abc"};
    // 12 is StringChecksum: 64 upper-case hex digits, which is 32 bytes.
    EXPECT_EQ(u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
              string_at(control.get(), 12, abc.get()));
}

TEST_F(Members, FileOperationsAtPositions9To11And13)
{
    const win32::Bstr plain = bstr_of(folder.file(L"plain.txt")), encrypted = bstr_of(folder.file(L"plain.enc")),
                      decrypted = bstr_of(folder.file(L"plain.out")), wrong{u"wrong"};
    write_file(folder.file(L"plain.txt"), "abc");
    LONG code = 99;
    // 9 is EncryptFile; a code of 0 means success.
    EXPECT_EQ(S_OK, call_at(control.get(), 9, key.get(), plain.get(), encrypted.get(), &code));
    EXPECT_EQ(0, code);
    // A 3-byte body plus 32 leading bytes gives 35.
    EXPECT_EQ(32u + 3u, read_file(folder.file(L"plain.enc")).size()); // key check, then the body
    // 10 is DecryptFile, which restores the three bytes.
    EXPECT_EQ(S_OK, call_at(control.get(), 10, key.get(), encrypted.get(), decrypted.get(), &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ("abc", read_file(folder.file(L"plain.out")));
    // A wrong key is the operation's failure, not the call's.
    EXPECT_EQ(S_OK, call_at(control.get(), 10, wrong.get(), encrypted.get(), decrypted.get(), &code));
    // DecryptFile reports a wrong key as -3.
    EXPECT_EQ(-3, code);

    // 13 is FileChecksum; the file holds "abc", so it gives the same digest as StringChecksum of
    // "abc".
    EXPECT_EQ(u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
              string_at(control.get(), 13, decrypted.get()));
    // 11 is WipeFile: the first call removes the file with code 0, and a second call on the
    // missing file gives -1.
    EXPECT_EQ(S_OK, call_at(control.get(), 11, decrypted.get(), &code));
    EXPECT_EQ(0, code);
    EXPECT_FALSE(file_exists(folder.file(L"plain.out")));
    EXPECT_EQ(S_OK, call_at(control.get(), 11, decrypted.get(), &code));
    EXPECT_EQ(-1, code);
}

// Reader and writer positions of each read/write Boolean property, and its value at creation.
struct BooleanProperty {
    const char* name;
    int read;
    int write;
    VARIANT_BOOL initial;
};

// Combines the Members fixture with a BooleanProperty parameter.
class BooleanProperties : public Members, public testing::WithParamInterface<BooleanProperty> {};

TEST_P(BooleanProperties, ReadBackAsMinusOneOrZero)
{
    const BooleanProperty property = GetParam();
    // The property's value right after the control is created.
    EXPECT_EQ(property.initial, bool_at(control.get(), property.read));
    // Any non-zero value is true, and reads back as -1.
    for (const VARIANT_BOOL written :
         {VARIANT_BOOL{0}, VARIANT_BOOL{1}, VARIANT_BOOL{0}, VARIANT_BOOL{0x1234}, VARIANT_BOOL{-1}}) {
        EXPECT_EQ(S_OK, call_at(control.get(), property.write, written));
        // Writing 1, 0x1234 or -1 reads back as VARIANT_TRUE; writing 0 reads back as
        // VARIANT_FALSE.
        EXPECT_EQ(written ? VARIANT_TRUE : VARIANT_FALSE, bool_at(control.get(), property.read));
    }
}

// The reader position is given first and the writer position second for each property.
INSTANTIATE_TEST_SUITE_P(Positions, BooleanProperties,
                         testing::Values(BooleanProperty{"HexEncryptStrings", 14, 15, VARIANT_TRUE},
                                         BooleanProperty{"HexChecksum", 16, 17, VARIANT_TRUE},
                                         BooleanProperty{"DoubleBuffered", 18, 19, VARIANT_FALSE},
                                         BooleanProperty{"Enabled", 23, 24, VARIANT_TRUE},
                                         BooleanProperty{"Visible", 29, 30, VARIANT_TRUE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Members, FormatPropertiesChooseByteText)
{
    const win32::Bstr text{u"abc"};
    // Writing 0 at 15 turns HexEncryptStrings off, so 3 characters encrypt to 3 characters, one
    // per byte, and still decrypt back.
    EXPECT_EQ(S_OK, call_at(control.get(), 15, VARIANT_BOOL{0}));
    const std::u16string encrypted = string_at(control.get(), 7, key.get(), text.get());
    EXPECT_EQ(3u, encrypted.size());
    const win32::Bstr cipher_text{encrypted};
    EXPECT_EQ(u"abc", string_at(control.get(), 8, key.get(), cipher_text.get()));

    // Writing 0 at 17 turns HexChecksum off, so the 32-byte digest comes back as 32 characters
    // instead of 64.
    EXPECT_EQ(S_OK, call_at(control.get(), 17, VARIANT_BOOL{0}));
    EXPECT_EQ(32u, string_at(control.get(), 12, text.get()).size());
}

TEST_F(Members, WindowStateAtPositions20To28And31)
{
    EXPECT_EQ(VARIANT_FALSE, bool_at(control.get(), 20)); // AlignDisabled
    EXPECT_EQ(0, long_at(control.get(), 21)); // VisibleDockClientCount
    EXPECT_EQ(0, long_at(control.get(), 22)); // DrawTextBiDiModeFlagsReadingOnly: left to right
    // 26 to 28 are IsRightToLeft, UseRightToLeftReading and UseRightToLeftScrollBar.
    for (int position : {26, 27, 28})
        EXPECT_EQ(VARIANT_FALSE, bool_at(control.get(), position));

    HWND window = nullptr;
    ASSERT_EQ(S_OK, query<IOleWindow>(control.get())->GetWindow(&window));
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // The control has a 32 by 32 window from creation, before any site is set.
    EXPECT_EQ(32, bounds.right - bounds.left);
    EXPECT_EQ(32, bounds.bottom - bounds.top);
    // Writing false to Enabled (24) disables the window, and writing false to Visible (30) clears
    // WS_VISIBLE.
    EXPECT_EQ(S_OK, call_at(control.get(), 24, VARIANT_BOOL{0}));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(S_OK, call_at(control.get(), 30, VARIANT_BOOL{0}));
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE);

    // InitiateAction, SetSubComponent and DoubleBuffered leave the operations alone.
    const win32::Bstr text{u"same"};
    // 25 is InitiateAction, 31 SetSubComponent and 19 DoubleBuffered; the same key and text
    // encrypt to the same result before and after these calls.
    const std::u16string before = string_at(control.get(), 7, key.get(), text.get());
    EXPECT_EQ(S_OK, call_at(control.get(), 25));
    EXPECT_EQ(S_OK, call_at(control.get(), 31, VARIANT_BOOL{-1}));
    EXPECT_EQ(S_OK, call_at(control.get(), 19, VARIANT_BOOL{-1}));
    EXPECT_EQ(before, string_at(control.get(), 7, key.get(), text.get()));
}

TEST_F(Members, NullTextsCountAsEmpty)
{
    const win32::Bstr empty{u""};
    // A null BSTR must behave exactly like an empty one for EncryptString, DecryptString and
    // StringChecksum.
    EXPECT_EQ(string_at(control.get(), 7, empty.get(), empty.get()), string_at(control.get(), 7, BSTR{}, BSTR{}));
    EXPECT_EQ(u"", string_at(control.get(), 8, BSTR{}, BSTR{}));
    EXPECT_EQ(string_at(control.get(), 12, empty.get()), string_at(control.get(), 12, BSTR{}));
    LONG code = 0;
    EXPECT_EQ(S_OK, call_at(control.get(), 9, BSTR{}, BSTR{}, BSTR{}, &code));
    // EncryptFile with a null key, source and destination reports -4.
    EXPECT_EQ(-4, code); // the empty key is refused before any file is touched
    // WipeFile with a null path reports -1.
    EXPECT_EQ(S_OK, call_at(control.get(), 11, BSTR{}, &code));
    EXPECT_EQ(-1, code);
}

TEST_F(Members, NullResultPointersFailAndRunNothing)
{
    const win32::Bstr path = bstr_of(folder.file(L"kept.txt")), out = bstr_of(folder.file(L"never.enc"));
    write_file(folder.file(L"kept.txt"), "kept");
    // Each member given a null result pointer must return E_POINTER; the path doubles as text for
    // 7 and 8.
    const std::function<HRESULT()> calls[] = {
        [&] { return call_at(control.get(), 7, key.get(), path.get(), static_cast<BSTR*>(nullptr)); },
        [&] { return call_at(control.get(), 8, key.get(), path.get(), static_cast<BSTR*>(nullptr)); },
        [&] { return call_at(control.get(), 9, key.get(), path.get(), out.get(), static_cast<LONG*>(nullptr)); },
        [&] { return call_at(control.get(), 10, key.get(), path.get(), out.get(), static_cast<LONG*>(nullptr)); },
        [&] { return call_at(control.get(), 11, path.get(), static_cast<LONG*>(nullptr)); },
        [&] { return call_at(control.get(), 12, path.get(), static_cast<BSTR*>(nullptr)); },
        [&] { return call_at(control.get(), 13, path.get(), static_cast<BSTR*>(nullptr)); },
        [&] { return call_at(control.get(), 21, static_cast<LONG*>(nullptr)); },
        [&] { return call_at(control.get(), 22, static_cast<LONG*>(nullptr)); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(E_POINTER, call());
    // Every Boolean reader with a null pointer must also return E_POINTER.
    for (int position : {14, 16, 18, 20, 23, 26, 27, 28, 29})
        EXPECT_EQ(E_POINTER, call_at(control.get(), position, static_cast<VARIANT_BOOL*>(nullptr))) << position;
    // The file is unchanged and no output exists, so none of the operations ran.
    EXPECT_EQ("kept", read_file(folder.file(L"kept.txt"))); // WipeFile did not run
    EXPECT_FALSE(file_exists(folder.file(L"never.enc")));
}

TEST_F(Members, ErrorInformationIsOfferedForISorvaneAOnly)
{
    const auto support = query<ISupportErrorInfo>(control.get());
    // ISupportErrorInfo answers S_OK for ISorvaneA and S_FALSE for IDispatch.
    EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(IID_ISorvaneA));
    EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IDispatch));
}

} // namespace
} // namespace sorvanex::test
