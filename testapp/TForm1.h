#pragma once
// The program's one window: the two lists on the left, the nine pages on the right, the
// header, Help and Close. Every element's events are handled here.
#include <windows.h>

#include <deque>
#include <string>
#include <unordered_map>

#include "SorvaneX_TLB.h"
#include "base_window.h"
#include "conHTMLHelp.h"
#include "fonts.h"
#include "painting.h"
#include "panel_window.h"
#include "result_texts.h"

namespace testsorvane {

class TForm1 : public win32::BaseWindow<TForm1> {
public:
    // Creates OC first, so that a control that cannot be created stops start-up before any
    // window appears; raises what TSorvaneA raises.
    TForm1(HINSTANCE instance, TconHTMLHelp& help);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND handle() const { return window_; }

private:
    friend class win32::BaseWindow<TForm1>;
    static LRESULT CALLBACK list_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR list_number,
                                           DWORD_PTR form);
    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    void create_elements();
    void create_header();
    void create_lists();
    void create_page(int index, HWND page);
    HWND add_window(HWND parent, const wchar_t* window_class, int id, const char* text, DWORD style,
                    DWORD extended_style, RECT place, HFONT font);
    // A width or height of 0 sizes the label to its text.
    HWND add_label(HWND parent, int id, const char* text, POINT at, SIZE size, const LabelStyle& style,
                   bool visible = true);
    HWND element(int id) const;
    HWND remember(HWND window);

    void on_command(int id, int code);
    void on_draw_item(const DRAWITEMSTRUCT& item);

    void FormCreate();
    void FormClose();
    void FormMouseMove();
    void ListBox1Click();
    void ListBox2Click();
    void ListBoxMouseMove(int list_number, POINT point);
    void ComboBoxChange(int combo_number);
    void Button2Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void SpeedButtonClick(int button_number);
    void Button3Click();

    void show_page(int index);
    std::string edit_text(int number) const;
    void set_edit_text(int number, const std::string& text);
    void show_result(int label_id, const std::string& text);
    void show_code(int label_id, FileOperation operation, long code);

    TSorvaneA OC;
    TconHTMLHelp& help_;
    std::string help_file_;
    FontSet fonts_;
    std::deque<LabelStyle> label_styles_;
    std::unordered_map<int, HWND> elements_;
    HWND window_ = nullptr;
    HWND list1_ = nullptr;
    HWND list2_ = nullptr;
    int FHoverIndex1 = -1;
    int FHoverIndex2 = -1;
};

} // namespace testsorvane
