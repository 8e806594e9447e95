// The method pages with the real control: results and their texts, the fields carried
// forward to the decrypting pages, and the checksum label's two-line form.
#include <gtest/gtest.h>

#include "element_ids.h"
#include "screen_capture.h"
#include "test_support.h"

namespace testsorvane::test {
namespace {

namespace el = element;

// SHA-256 of "abc" (FIPS 180-4, appendix B.1), as the checksum label shows it.
constexpr const wchar_t* abc_checksum_shown = L"BA7816BF8F01CFEA414140DE5DAE2223 B00361A396177A9CB410FF61F20015AD";

// SHA-256 of "hello", which has no zero byte, and of "abc" up to its zero byte (the 30th).
constexpr const char hello_digest[] = "\x2C\xF2\x4D\xBA\x5F\xB0\xA3\x0E\x26\xE8\x3B\x2A\xC5\xB9\xE2\x9E"
                                      "\x1B\x16\x1E\x5C\x1F\xA7\x42\x5E\x73\x04\x33\x62\x93\x8B\x98\x24";
constexpr const char abc_digest_to_zero_byte[] = "\xBA\x78\x16\xBF\x8F\x01\xCF\xEA\x41\x41\x40\xDE\x5D\xAE\x22"
                                                 "\x23\xB0\x03\x61\xA3\x96\x17\x7A\x9C\xB4\x10\xFF\x61\xF2";

constexpr const wchar_t* working = L"Working\u2026";

// A window's text as the system keeps it: read without a message, so without waiting
// for a program that is busy in a call.
std::wstring shown_text(HWND window)
{
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

// A file of `size` zero bytes that takes no room on the disk.
void make_sparse_file(const std::wstring& path, LONGLONG size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
}

std::wstring ansi_text(const char* bytes)
{
    wchar_t wide[64];
    int length = MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 64);
    return std::wstring(wide, static_cast<size_t>(length > 0 ? length - 1 : 0));
}

class PagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        program_ = start_program(folder_);
        ASSERT_NE(program_->main_window(), nullptr);
    }
    void TearDown() override { EXPECT_EQ(program_->close(), 0u); }

    void open_method_page(int method) { program_->click_list_item(el::ListBox2, method); }
    void open_property_page(int property) { program_->click_list_item(el::ListBox1, property); }
    std::wstring path(const wchar_t* name) const { return folder_.file(name); }
    // Fills the edits, presses the page's button and returns what the result label shows.
    std::wstring call(int button, int label, std::initializer_list<std::pair<int, std::wstring>> inputs)
    {
        for (const auto& [edit, text] : inputs)
            program_->set_text(el::edit(edit), text);
        program_->click(button);
        EXPECT_TRUE(program_->visible(label));
        return program_->text(label);
    }

    TemporaryFolder folder_ = program_folder();
    std::unique_ptr<RunningProgram> program_;
};

TEST_F(PagesTest, EncryptStringCarriesKeyAndResultToDecryptString)
{
    std::wstring encrypted = call(el::Button2, el::Label20, {{1, L"secret key"}, {2, L"Hello, Sorvane"}});
    EXPECT_EQ(encrypted.size(), 28u) << "hex text is twice as long as the text";
    EXPECT_EQ(encrypted.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    EXPECT_EQ(program_->text(el::edit(3)), L"secret key");
    EXPECT_EQ(program_->text(el::edit(4)), encrypted);

    open_method_page(1);
    EXPECT_EQ(call(el::Button5, el::Label25, {}), L"Hello, Sorvane");

    // HexEncryptStrings False: byte text, as long as the text at most (a zero byte ends it).
    open_property_page(0);
    program_->choose_combo_item(el::ComboBox1, 1);
    open_method_page(0);
    std::wstring bytes = call(el::Button2, el::Label20, {});
    EXPECT_LE(bytes.size(), 14u);
    EXPECT_NE(bytes, encrypted.substr(0, bytes.size()));
}

TEST_F(PagesTest, FilePagesShowEveryResultCodeAndCarryOnlySuccess)
{
    const std::string content = "The quick brown fox jumps over the lazy dog, twice over.";
    write_file(path(L"plain.txt"), content);
    open_method_page(2);

    // A failed encryption fills nothing on the DecryptFile page.
    EXPECT_EQ(call(el::Button6, el::Label31, {{5, L""}, {6, path(L"plain.txt")}, {7, path(L"plain.enc")}}),
              L"-4 = No Key");
    EXPECT_EQ(call(el::Button6, el::Label31, {{5, L"file key"}, {6, path(L"missing.txt")}}),
              L"-1 = Unable to open input file");
    EXPECT_EQ(call(el::Button6, el::Label31, {{6, path(L"plain.txt")}, {7, path(L"plain.txt\\inside\\out.enc")}}),
              L"-2 = Unable to open output file");
    EXPECT_EQ(program_->text(el::edit(8)), L"");
    EXPECT_EQ(program_->text(el::edit(9)), L"");

    program_->set_text(el::edit(10), path(L"plain.out"));
    EXPECT_EQ(call(el::Button6, el::Label31, {{7, path(L"plain.enc")}}), L"0 = Successfully encrypted");
    EXPECT_EQ(program_->text(el::edit(8)), L"file key");
    EXPECT_EQ(program_->text(el::edit(9)), path(L"plain.enc"));
    EXPECT_EQ(program_->text(el::edit(10)), path(L"plain.out")) << "Edit10 is left alone";

    open_method_page(3);
    EXPECT_EQ(call(el::Button7, el::Label38, {}), L"0 = Successfully decrypted");
    EXPECT_EQ(read_file(path(L"plain.out")), content);
    EXPECT_EQ(call(el::Button7, el::Label38, {{8, L"other key"}}), L"-3 = Invalid key / File is not encrypted");
    EXPECT_EQ(call(el::Button7, el::Label38, {{8, L""}}), L"-4 = No Key");
    EXPECT_EQ(call(el::Button7, el::Label38, {{8, L"file key"}, {9, path(L"missing.enc")}}),
              L"-1 = Unable to open input file");
    EXPECT_EQ(call(el::Button7, el::Label38, {{9, path(L"plain.enc")}, {10, path(L"plain.enc\\out.txt")}}),
              L"-2 = Unable to open output file");

    open_method_page(4);
    EXPECT_EQ(call(el::Button8, el::Label42, {{11, path(L"plain.out")}}), L"0 = Successfully wiped");
    EXPECT_FALSE(file_exists(path(L"plain.out")));
    EXPECT_EQ(call(el::Button8, el::Label42, {}), L"-1 = Unable to open input file");
}

TEST_F(PagesTest, ChecksumPagesShowTwoGroupsOrTheirEmptyText)
{
    write_file(path(L"abc.txt"), "abc");
    open_method_page(5);
    EXPECT_EQ(call(el::Button9, el::Label46, {{12, L"abc"}}), abc_checksum_shown);
    Sleep(300);
    save_screenshot(program_->main_window(), screenshot_path(L"page-8-checksum.png"));
    EXPECT_EQ(call(el::Button9, el::Label46, {{12, L""}}), L"(Empty string)");

    open_method_page(6);
    EXPECT_EQ(call(el::Button10, el::Label50, {{13, path(L"abc.txt")}}), abc_checksum_shown);
    EXPECT_EQ(call(el::Button10, el::Label50, {{13, path(L"missing.txt")}}), L"(Empty string) - Unable to open file");

    // Byte form: the 32 digest bytes as characters of the ANSI code page, then the blank;
    // a zero byte ends the text in the label, as it does in every text control.
    open_property_page(1);
    program_->choose_combo_item(el::ComboBox2, 1);
    open_method_page(5);
    EXPECT_EQ(call(el::Button9, el::Label46, {{12, L"hello"}}), ansi_text(hello_digest) + L" ");
    EXPECT_EQ(call(el::Button9, el::Label46, {{12, L"abc"}}), ansi_text(abc_digest_to_zero_byte));
}

// A long call (the checksum of a large file) shows the form busy while it runs, and a
// click made meanwhile is dropped rather than run once the call ends.
TEST_F(PagesTest, LongCallShowsTheFormBusyAndDropsClicksMadeMeanwhile)
{
    const std::wstring large = path(L"large.bin");
    make_sparse_file(large, 3LL << 29); // 1.5 GiB: long enough to be seen busy
    open_method_page(6);
    program_->set_text(el::edit(13), large);
    HWND list = program_->element(el::ListBox2);
    RECT first{};
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const LPARAM on_first = MAKELPARAM(first.left + 10, (first.top + first.bottom) / 2);
    HWND button = program_->element(el::Button10);
    HWND label = program_->element(el::Label50);

    program_->click_later(el::Button10);
    ASSERT_TRUE(eventually([&] { return shown_text(label) == working; })) << "the form never showed it was busy";
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_FALSE(IsWindowEnabled(list));
    EXPECT_FALSE(IsWindowEnabled(program_->element(el::Button4)));
    // A click on the first method while the call runs.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, on_first);
    PostMessageW(list, WM_LBUTTONUP, 0, on_first);
    ASSERT_EQ(shown_text(label), working) << "the call ended before the click was made";

    ASSERT_TRUE(eventually([&] { return shown_text(label) != working; }, 240000));
    EXPECT_TRUE(eventually([&] { return IsWindowEnabled(button) && IsWindowEnabled(list); }));
    EXPECT_EQ(program_->text(el::Label50).size(), std::wstring(abc_checksum_shown).size());
    Sleep(300);
    EXPECT_EQ(program_->list_selection(el::ListBox2), 6);
    EXPECT_TRUE(program_->visible(el::page(8)));
    DeleteFileW(large.c_str());
}

TEST_F(PagesTest, BrowseButtonsFillTheirOwnEditAndCancelChangesNothing)
{
    constexpr int file_name_box = 1148; // cmb13, the file name of the open dialog
    struct Case {
        int method, button, edit;
    };
    const Case cases[] = {{2, 1, 6}, {2, 2, 7}, {3, 3, 9}, {3, 4, 10}, {4, 5, 11}, {6, 6, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SpeedButton" + std::to_string(c.button));
        const std::wstring chosen = path((L"chosen" + std::to_wstring(c.button) + L".txt").c_str());
        write_file(chosen, "x");
        open_method_page(c.method);
        program_->set_text(el::edit(c.edit), L"before");

        if (c.button == 1) { // each dialog takes seconds under wine: cancel just once
            program_->click_later(el::speed_button(c.button));
            HWND dialog = program_->wait_for_window(L"Open");
            ASSERT_NE(dialog, nullptr);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(eventually([&] { return !IsWindow(dialog); }));
            EXPECT_EQ(program_->text(el::edit(c.edit)), L"before");
        }

        program_->click_later(el::speed_button(c.button));
        HWND dialog = program_->wait_for_window(L"Open");
        ASSERT_NE(dialog, nullptr);
        SendMessageW(GetDlgItem(dialog, file_name_box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(eventually([&] { return !IsWindow(dialog); }));
        EXPECT_TRUE(eventually([&] { return program_->text(el::edit(c.edit)) == chosen; }));
    }
}

} // namespace
} // namespace testsorvane::test
