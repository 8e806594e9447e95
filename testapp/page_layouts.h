#pragma once
// What each of the nine pages shows and where (pixels inside the page).
#include <windows.h>

#include <array>
#include <vector>

namespace testsorvane {

struct InputLayout {
    const char* caption;
    int caption_y;
    int control_y;
    int edit_number; // Edit1 to Edit13; 0 on a property page, which has a combo box
    int browse_number; // SpeedButton1 to SpeedButton6; 0 for none
};

struct PageLayout {
    const char* title;
    COLORREF title_colour;
    std::vector<const char*> description; // one text per line
    int memo_height;
    int parameters_y; // 0: no "Parameters" heading (property pages)
    std::vector<InputLayout> inputs;
    int edit_width;
    const char* button_text; // nullptr on property pages
    int button_y;
    const char* result_caption;
    int result_y;
    bool checksum; // a two-line result in Courier New, captions in black
};

const std::array<PageLayout, 9>& page_layouts();

} // namespace testsorvane
