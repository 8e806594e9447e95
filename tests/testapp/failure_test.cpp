// Failures that come from the control's side: a failing call with error information
// reaches the error report and the program goes on; a missing control stops start-up
// with a message on how to register it.
#include <gtest/gtest.h>

#include "control_registration.h"
#include "element_ids.h"
#include "stand_in_failure.h"
#include "test_support.h"

namespace testsorvane::test {
namespace {

namespace el = element;

TEST(FailureTest, FailingCallReachesTheErrorReportAndTheProgramGoesOn)
{
    ClassReplacement stand_in(sorvanex::test::control_library_path(), built_file(L"stand_in_control.dll"));
    TemporaryFolder folder = program_folder();
    auto program = start_program(folder);

    struct Case {
        int method, button, label;
        const wchar_t* member;
    };
    const Case cases[] = {
        {0, el::Button2, el::Label20, L"EncryptString"},
        {4, el::Button8, el::Label42, L"WipeFile"},
        {6, el::Button10, el::Label50, L"FileChecksum"},
    };
    program->set_text(el::edit(1), L"typed key");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        program->click_list_item(el::ListBox2, c.method);
        program->click_later(c.button);
        HWND box = program->wait_for_window(L"Sorvane Test");
        ASSERT_NE(box, nullptr) << "no error report";
        EXPECT_EQ(RunningProgram::message_box_text(box), stand_in_failure_text(c.member));
        RunningProgram::dismiss(box);
        EXPECT_TRUE(eventually([&] { return !IsWindow(box); }));
        EXPECT_FALSE(program->visible(c.label)) << "the result label keeps its state";
    }
    // The key was copied before the call failed.
    EXPECT_EQ(program->text(el::edit(3)), L"typed key");
    // The program goes on: it still navigates and closes normally.
    program->click_list_item(el::ListBox1, 1);
    EXPECT_TRUE(program->visible(el::page(1)));
    EXPECT_EQ(program->close(), 0u);
}

TEST(FailureTest, UnregisteredControlStopsStartUpWithHowToRegister)
{
    ClassReplacement missing(sorvanex::test::control_library_path(), L"");
    TemporaryFolder folder = program_folder();
    RunningProgram program(program_path(), folder.path());
    HWND box = program.wait_for_window(L"Sorvane Test");
    ASSERT_NE(box, nullptr);
    std::wstring text = RunningProgram::message_box_text(box);
    EXPECT_NE(text.find(L"regsvr32 SorvaneX.ocx"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"regsvr32 /n /i:user SorvaneX.ocx"), std::wstring::npos) << text;
    RunningProgram::dismiss(box);
    EXPECT_EQ(program.wait_for_exit(10000), 1u);
    EXPECT_FALSE(file_exists(folder.file(L"TestSorvane.ini"))) << "no window, nothing saved";
}

} // namespace
} // namespace testsorvane::test
