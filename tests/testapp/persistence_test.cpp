// The thirteen fields across a restart: plain fields as typed (at most 2047 characters
// come back), key fields protected in the file and restored, unreadable keys empty.
#include <gtest/gtest.h>

#include "element_ids.h"
#include "test_support.h"

namespace testsorvane::test {
namespace {

namespace el = element;

bool is_key_field(int number) { return number == 1 || number == 3 || number == 5 || number == 8; }

std::wstring field_text(int number)
{
    if (number == 2)
        return std::wstring(2100, L'x'); // longer than the 2047 that come back
    return (is_key_field(number) ? L"key of field " : L"text of field ") + std::to_wstring(number);
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(PersistenceTest, FieldsSurviveARestartWithKeysProtected)
{
    TemporaryFolder folder = program_folder();
    {
        auto program = start_program(folder);
        for (int number = 1; number <= 13; ++number)
            program->set_text(el::edit(number), field_text(number));
        ASSERT_EQ(program->close(), 0u);
    }

    for (int number = 1; number <= 13; ++number) {
        SCOPED_TRACE("Edit" + std::to_string(number));
        std::string stored = ini_value(folder, "Edit" + std::to_string(number));
        if (!is_key_field(number)) {
            EXPECT_EQ(stored, narrow(field_text(number))) << "written whole";
            continue;
        }
        EXPECT_EQ(stored.find("key of field"), std::string::npos) << "a key in clear: " << stored;
        EXPECT_GT(stored.size(), 20u);
        EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
    }

    {
        auto program = start_program(folder);
        for (int number = 1; number <= 13; ++number) {
            std::wstring expected = field_text(number).substr(0, 2047);
            EXPECT_EQ(program->text(el::edit(number)), expected) << "Edit" << number;
        }
        ASSERT_EQ(program->close(), 0u);
    }

    // A key value that was not protected by this user reads as empty; the others stay.
    set_ini_value(folder, "Edit3", "plain text key");
    set_ini_value(folder, "Edit5", "bm90IHByb3RlY3RlZA==");
    auto program = start_program(folder);
    EXPECT_EQ(program->text(el::edit(3)), L"");
    EXPECT_EQ(program->text(el::edit(5)), L"");
    EXPECT_EQ(program->text(el::edit(1)), field_text(1));
    EXPECT_EQ(program->text(el::edit(8)), field_text(8));
    EXPECT_EQ(program->close(), 0u);
}

TEST(PersistenceTest, RefusedWriteIsReportedAndTheWindowStillCloses)
{
    TemporaryFolder folder = program_folder();
    // A folder where the INI file belongs: nothing can be written there.
    const std::wstring ini = folder.file(L"TestSorvane.ini");
    CreateDirectoryW(ini.c_str(), nullptr);
    auto program = start_program(folder);
    program->set_text(el::edit(2), L"typed text");
    program->click_later(el::Button4);
    HWND box = program->wait_for_window(L"Sorvane Test");
    ASSERT_NE(box, nullptr) << "the refused write was not reported";
    EXPECT_EQ(RunningProgram::message_box_text(box), L"Unable to write to " + ini);
    RunningProgram::dismiss(box);
    EXPECT_EQ(program->wait_for_exit(30000), 0u);
}

} // namespace
} // namespace testsorvane::test
