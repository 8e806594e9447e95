#pragma once
// Control identifiers of the main window's elements. The end-to-end driver finds the
// elements by these identifiers, so they are part of the program's outside contract.
namespace testsorvane::element {

constexpr int page_count = 9;

enum : int {
    Panel1 = 1001,
    Image1,
    Label6,
    Label7,
    Label15,
    Label1,
    ListBox1,
    Label2,
    ListBox2,
    Panel2,
    PageControl1,
    Button3,
    Button4,
};

// Per page, by page index 0 to 8 (TS1 to TS9).
constexpr int page(int index) { return 1100 + index; }
constexpr int page_title(int index) { return 1110 + index; }
constexpr int memo(int index) { return 1120 + index; }
constexpr int parameters_heading(int index) { return 1130 + index; }
constexpr int call_button(int index) { return 1140 + index; }
constexpr int result_caption(int index) { return 1150 + index; }
constexpr int result_label(int index) { return 1160 + index; }
// Caption of a page's n-th input, n from 0.
constexpr int input_caption(int index, int n) { return 1200 + 10 * index + n; }

// Edit1 to Edit13.
constexpr int edit(int number) { return 1300 + number; }
// SpeedButton1 to SpeedButton6.
constexpr int speed_button(int number) { return 1320 + number; }

constexpr int ComboBox1 = 1331;
constexpr int ComboBox2 = 1332;

constexpr int Button2 = call_button(2);
constexpr int Button5 = call_button(3);
constexpr int Button6 = call_button(4);
constexpr int Button7 = call_button(5);
constexpr int Button8 = call_button(6);
constexpr int Button9 = call_button(7);
constexpr int Button10 = call_button(8);

constexpr int Label20 = result_label(2);
constexpr int Label25 = result_label(3);
constexpr int Label31 = result_label(4);
constexpr int Label38 = result_label(5);
constexpr int Label42 = result_label(6);
constexpr int Label46 = result_label(7);
constexpr int Label50 = result_label(8);

} // namespace testsorvane::element
