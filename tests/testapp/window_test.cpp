// The window as it first shows: every element's place and size, the lists, navigation
// through both lists with a screenshot of each page, hover colours, masked keys.
#include <gtest/gtest.h>

#include <vector>

#include "element_ids.h"
#include "screen_capture.h"
#include "test_support.h"

namespace testsorvane::test {
namespace {

namespace el = element;

// An element's expected place, relative to its parent. Every entry's x and y are compared, but
// width and height are compared only when width is nonzero.
struct Place {
    int id;
    int x, y, width, height; // a width and height of 0: sized to the text, not checked
};

// Inside the form, the header panel or the page control's panel.
const std::vector<Place> window_places = {
    {el::Panel1, 32, 28, 625, 65},    {el::Image1, 27, 16, 32, 32},       {el::Label6, 69, 16, 257, 32},
    {el::Label7, 336, 8, 241, 49},    {el::Label15, 185, 104, 0, 0},      {el::Label1, 32, 152, 0, 0},
    {el::ListBox1, 32, 176, 169, 64}, {el::Label2, 32, 264, 0, 0},        {el::ListBox2, 32, 288, 169, 216},
    {el::Panel2, 224, 152, 433, 353}, {el::PageControl1, 2, 2, 429, 349}, {el::Button3, 224, 528, 75, 25},
    {el::Button4, 584, 528, 75, 25},
};

// Inside each page.
std::vector<Place> page_places()
{
    // Built in order: one title per page, then one memo per page, then each page's own controls
    // from page 0 to page 8.
    std::vector<Place> places;
    for (int page = 0; page < el::page_count; ++page)
        places.push_back({el::page_title(page), 0, 8, 423, 25});
    // One memo height per page, indexed by page number, so page_count must not exceed these nine
    // entries.
    const int memo_heights[] = {153, 153, 89, 89, 57, 57, 97, 97, 97};
    for (int page = 0; page < el::page_count; ++page)
        places.push_back({el::memo(page), 31, 40, 361, memo_heights[page]});
    // Pages 0 and 1 each have one caption and one combo box at the same spot. The pages after them
    // have a parameters heading, captions with edits, a call button and a result caption with its
    // label.
    places.insert(places.end(), {
                                    {el::input_caption(0, 0), 32, 208, 0, 0},
                                    {el::ComboBox1, 31, 232, 73, 24},
                                    {el::input_caption(1, 0), 32, 208, 0, 0},
                                    {el::ComboBox2, 31, 232, 73, 24},
                                    // EncryptString, DecryptString
                                    {el::parameters_heading(2), 0, 144, 417, 16},
                                    {el::input_caption(2, 0), 32, 160, 0, 0},
                                    {el::edit(1), 32, 176, 361, 24},
                                    {el::input_caption(2, 1), 32, 208, 0, 0},
                                    {el::edit(2), 32, 224, 361, 24},
                                    {el::Button2, 32, 264, 153, 25},
                                    {el::result_caption(2), 32, 304, 0, 0},
                                    {el::Label20, 80, 304, 337, 16},
                                    {el::parameters_heading(3), 0, 144, 417, 16},
                                    {el::input_caption(3, 0), 32, 160, 0, 0},
                                    {el::edit(3), 32, 176, 361, 24},
                                    {el::input_caption(3, 1), 32, 208, 0, 0},
                                    {el::edit(4), 32, 224, 361, 24},
                                    {el::Button5, 32, 264, 153, 25},
                                    {el::result_caption(3), 32, 301, 0, 0},
                                    {el::Label25, 80, 301, 337, 16},
                                    // EncryptFile, DecryptFile
                                    {el::parameters_heading(4), 0, 112, 417, 16},
                                    {el::input_caption(4, 0), 32, 128, 0, 0},
                                    {el::edit(5), 32, 144, 337, 24},
                                    {el::input_caption(4, 1), 32, 176, 0, 0},
                                    {el::edit(6), 32, 192, 337, 24},
                                    {el::speed_button(1), 368, 192, 24, 24},
                                    {el::input_caption(4, 2), 32, 224, 0, 0},
                                    {el::edit(7), 32, 240, 337, 24},
                                    {el::speed_button(2), 368, 240, 24, 24},
                                    {el::Button6, 32, 280, 153, 25},
                                    {el::result_caption(4), 32, 309, 0, 0},
                                    {el::Label31, 80, 309, 337, 16},
                                    {el::parameters_heading(5), 0, 112, 417, 16},
                                    {el::input_caption(5, 0), 32, 128, 0, 0},
                                    {el::edit(8), 32, 144, 337, 24},
                                    {el::input_caption(5, 1), 32, 176, 0, 0},
                                    {el::edit(9), 32, 192, 337, 24},
                                    {el::speed_button(3), 368, 192, 24, 24},
                                    {el::input_caption(5, 2), 32, 224, 0, 0},
                                    {el::edit(10), 32, 240, 337, 24},
                                    {el::speed_button(4), 368, 240, 24, 24},
                                    {el::Button7, 32, 280, 153, 25},
                                    {el::result_caption(5), 32, 309, 0, 0},
                                    {el::Label38, 80, 309, 337, 16},
                                    // WipeFile, StringChecksum, FileChecksum
                                    {el::parameters_heading(6), 0, 144, 417, 16},
                                    {el::input_caption(6, 0), 32, 184, 0, 0},
                                    {el::edit(11), 32, 200, 337, 24},
                                    {el::speed_button(5), 368, 200, 24, 24},
                                    {el::Button8, 32, 248, 153, 25},
                                    {el::result_caption(6), 32, 285, 0, 0},
                                    {el::Label42, 80, 285, 337, 16},
                                    {el::parameters_heading(7), 0, 144, 417, 16},
                                    {el::input_caption(7, 0), 32, 184, 0, 0},
                                    {el::edit(12), 32, 200, 361, 24},
                                    {el::Button9, 32, 248, 153, 25},
                                    {el::result_caption(7), 32, 285, 0, 0},
                                    {el::Label46, 80, 285, 337, 36},
                                    {el::parameters_heading(8), 0, 144, 417, 16},
                                    {el::input_caption(8, 0), 32, 184, 0, 0},
                                    {el::edit(13), 32, 200, 337, 24},
                                    {el::speed_button(6), 368, 200, 24, 24},
                                    {el::Button10, 32, 248, 153, 25},
                                    {el::result_caption(8), 32, 285, 0, 0},
                                    {el::Label50, 80, 285, 337, 36},
                                });
    return places;
}

// An element's exact expected window text, compared as a whole string.
struct Texts {
    int id;
    const wchar_t* text;
};

// Only these elements have their text checked. The other elements are checked for place alone.
const std::vector<Texts> fixed_texts = {
    {el::Label6, L"Sorvane Test Program"},
    {el::Label7, L"Test the Sorvane ActiveX Control to see how it will work in your application"},
    {el::Label15, L"ActiveX Control  -  AES (Rijndael) 256 bit encryption"},
    {el::Label1, L"Properties"},
    {el::Label2, L"Methods"},
    {el::Button3, L"Help"},
    {el::Button4, L"Close"},
    {el::page_title(0), L"HexEncryptString"},
    {el::page_title(1), L"HexCheckSum"},
    {el::page_title(2), L"EncryptString"},
    {el::page_title(8), L"FileChecksum"},
    {el::Button2, L"Call EncryptString"},
    {el::Button5, L"Call DecyptString"},
    {el::Button10, L"Call FileChecksum"},
    {el::result_caption(2), L"Output:"},
    {el::result_caption(4), L"Result:"},
    {el::Label31, L"Out"},
    {el::input_caption(4, 2), L"Output File"},
    {el::memo(4), L"Encrypts a file"},
};

// One program instance runs the whole first start: layout and texts, the initial state,
// navigation, hover colours, Help, and then close. The INI values can only be read after close, so
// those checks come last.
TEST(WindowTest, ShowsEveryElementInPlaceAndNavigatesBothLists)
{
    // A fresh folder, so the program starts without an INI file.
    TemporaryFolder folder = program_folder();
    auto program = start_program(folder);
    HWND form = program->main_window();
    ASSERT_NE(form, nullptr);

    RECT client;
    GetClientRect(form, &client);
    // The client area is 695 by 571. Without a maximize box or a sizing frame the user cannot
    // change that size.
    EXPECT_EQ(client.right, 695);
    EXPECT_EQ(client.bottom, 571);
    EXPECT_EQ(GetWindowLongW(form, GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

    // Window-level places and page places are checked in one pass.
    std::vector<Place> places = window_places;
    for (const Place& place : page_places())
        places.push_back(place);
    for (const Place& expected : places) {
        RECT seen = program->place(expected.id);
        // Tags every failure in this iteration with the element id, so a wrong place can be traced
        // to its control.
        SCOPED_TRACE("element " + std::to_string(expected.id));
        EXPECT_EQ(seen.left, expected.x);
        EXPECT_EQ(seen.top, expected.y);
        // A width of 0 means the element is sized to its text, so only its position is compared.
        if (expected.width) {
            EXPECT_EQ(seen.right - seen.left, expected.width);
            EXPECT_EQ(seen.bottom - seen.top, expected.height);
        }
    }
    for (const Texts& expected : fixed_texts)
        EXPECT_EQ(program->text(expected.id), expected.text) << expected.id;

    // First start without an INI file.
    for (int number = 1; number <= 13; ++number)
        EXPECT_EQ(program->text(el::edit(number)), L"") << number;
    // Edits 1, 3, 5 and 8 must carry ES_PASSWORD. Edits 2 and 13 are the unmasked controls checked
    // against them.
    for (int number : {1, 3, 5, 8, 2, 13}) {
        const bool masked = (GetWindowLongW(program->element(el::edit(number)), GWL_STYLE) & ES_PASSWORD) != 0;
        EXPECT_EQ(masked, number == 1 || number == 3 || number == 5 || number == 8) << "Edit" << number;
    }
    // At start no property is selected and the first method is, so only page 2 is shown.
    EXPECT_EQ(program->list_selection(el::ListBox1), -1);
    EXPECT_EQ(program->list_selection(el::ListBox2), 0);
    for (int page = 0; page < el::page_count; ++page)
        EXPECT_EQ(program->visible(el::page(page)), page == 2) << page;
    // Pages 2 to 8 keep their result labels hidden until a method is called.
    for (int page = 2; page < el::page_count; ++page)
        EXPECT_FALSE(program->visible(el::result_label(page))) << page;

    // Clicking item `index` of `list` must show `page` alone and clear any selection in
    // `other_list`.
    struct Step {
        int list, index, page, other_list;
    };
    // Property items 0 and 1 show pages 0 and 1. Method item i shows page i + 2, for example item
    // 6 shows page 8.
    const Step steps[] = {
        {el::ListBox1, 0, 0, el::ListBox2}, {el::ListBox1, 1, 1, el::ListBox2}, {el::ListBox2, 0, 2, el::ListBox1},
        {el::ListBox2, 1, 3, el::ListBox1}, {el::ListBox2, 2, 4, el::ListBox1}, {el::ListBox2, 3, 5, el::ListBox1},
        {el::ListBox2, 4, 6, el::ListBox1}, {el::ListBox2, 5, 7, el::ListBox1}, {el::ListBox2, 6, 8, el::ListBox1},
    };
    for (const Step& step : steps) {
        if (step.page == 2)
            program->click_list_item(el::ListBox1, 1); // so that the methods list loses its selection first
        program->click_list_item(step.list, step.index);
        SCOPED_TRACE("page " + std::to_string(step.page));
        EXPECT_EQ(program->list_selection(step.list), step.index);
        EXPECT_EQ(program->list_selection(step.other_list), -1);
        for (int page = 0; page < el::page_count; ++page)
            EXPECT_EQ(program->visible(el::page(page)), page == step.page);
        // Gives the newly shown page time to paint before the capture.
        Sleep(300);
        // Screenshot names are 1-based: page 0 is saved as page-1.png.
        save_screenshot(form, screenshot_path(L"page-" + std::to_wstring(step.page + 1) + L".png"));
    }

    // Colours on screen: the form, a selected method, a hovered one and its return to white.
    HWND methods = program->element(el::ListBox2);
    // Samples the form's background at a point inside the client area.
    EXPECT_TRUE(eventually([&] { return screen_pixel(form, {10, 10}) == RGB(176, 206, 241); }));
    // Items are taken as 30 pixels tall. The loop left method item 6 selected, and y = 6 * 30 + 5
    // = 185 lies inside that row.
    EXPECT_TRUE(eventually([&] { return screen_pixel(methods, {150, 6 * 30 + 5}) == RGB(189, 213, 223); }));
    // y = 2 * 30 + 15 = 75 puts the mouse on method item 2. Its row is then sampled at y = 65.
    program->move_mouse(methods, {100, 2 * 30 + 15});
    EXPECT_TRUE(eventually([&] { return screen_pixel(methods, {150, 2 * 30 + 5}) == RGB(234, 241, 244); }));
    // With the mouse off the list, item 2 must go back to white.
    program->move_mouse(form, {10, 10});
    EXPECT_TRUE(eventually([&] { return screen_pixel(methods, {150, 2 * 30 + 5}) == RGB(255, 255, 255); }));
    HWND properties = program->element(el::ListBox1);
    // y = 15 hovers property item 0, which is sampled at y = 5.
    program->move_mouse(properties, {100, 15});
    EXPECT_TRUE(eventually([&] { return screen_pixel(properties, {150, 5}) == RGB(255, 236, 236); }));
    // Below the last item: no item is under the mouse.
    program->move_mouse(methods, {100, 212});
    // The methods list's seven items end at y = 210, so y = 212 hovers none of them. The
    // properties list's two items end at y = 60, so y = 61 hovers none either, and item 0 must
    // turn white again.
    program->move_mouse(properties, {100, 61});
    EXPECT_TRUE(eventually([&] { return screen_pixel(properties, {150, 5}) == RGB(255, 255, 255); }));

    // Help opens Sorvane.chm, which lies beside the program, at its table of contents.
    CopyFileW(built_file(L"Sorvane.chm").c_str(), folder.file(L"Sorvane.chm").c_str(), FALSE);
    // Clicking Help (Button3) should open a window titled Sorvane Help.
    program->click(el::Button3);
    HWND help = program->wait_for_window(L"Sorvane Help");
    EXPECT_NE(help, nullptr) << "no help window";
    // The screenshot is taken only when the window appeared, so a missing window fails the
    // expectation above without a second error.
    if (help)
        save_screenshot(help, screenshot_path(L"help.png"));

    // Closing with empty fields still writes all thirteen keys, each empty.
    EXPECT_EQ(program->close(), 0u);
    // Keys are named Edit1 to Edit13, one for each edit control.
    for (int number = 1; number <= 13; ++number)
        EXPECT_EQ(ini_value(folder, "Edit" + std::to_string(number)), "") << number;
}

// Started from a folder without Sorvane.chm, Help opens the one beside the program.
TEST(WindowTest, HelpFindsTheFileBesideTheProgram)
{
    TemporaryFolder folder = program_folder();
    // Precondition: the fresh folder must not hold the help file, or this test would not reach the
    // lookup beside the program.
    ASSERT_FALSE(file_exists(folder.file(L"Sorvane.chm")));
    auto program = start_program(folder);
    // The same Help button as in the first test, started from this folder.
    program->click(el::Button3);
    EXPECT_NE(program->wait_for_window(L"Sorvane Help"), nullptr) << "no help window";
    // Closing cleanly also ends the help session started above.
    EXPECT_EQ(program->close(), 0u);
}

} // namespace
} // namespace testsorvane::test
