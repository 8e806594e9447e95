/*
 * Builds and runs the program's main window. The constructor creates a centred frame of fixed
 * client size, and its WM_CREATE builds the header, two lists and a stack of same-sized page
 * panels described by page_layouts. Every child is recorded by control ID in elements_, and the
 * handlers fetch them by ID. Commands run inside run_handler: list selections show a page
 * (properties from 0, methods from 2), combos set the control's properties, and call buttons
 * invoke OC while a BusyForm is tied to the page's output label. Edit texts are loaded in
 * FormCreate and written back in FormClose, which both windows and the Close button reach.
 */
#include "TForm1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include "ansi_text.h"
#include "busy_form.h"
#include "class_registration.h"
#include "element_ids.h"
#include "error_report.h"
#include "help_file.h"
#include "ini_fields.h"
#include "page_layouts.h"

namespace testsorvane {

namespace el = element;

namespace {

constexpr const wchar_t* form_class = L"TForm1";
// This is the client area; the constructor grows it into the frame size.
constexpr SIZE client_size{695, 571};
constexpr COLORREF form_colour = RGB(176, 206, 241);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF page_colour = RGB(244, 250, 251);
constexpr COLORREF caption_colour = RGB(43, 53, 77);
// Answered for every item of the owner-drawn fixed lists in WM_MEASUREITEM.
constexpr int list_item_height = 30;

constexpr PanelStyle header_panel{{}, white, BDR_RAISEDINNER};
constexpr PanelStyle page_panel{{}, page_colour, BDR_RAISEDOUTER};
constexpr PanelStyle page_area{{}, page_colour, 0};

constexpr ListColours properties_colours{RGB(242, 213, 204), RGB(255, 236, 236)};
constexpr ListColours methods_colours{RGB(189, 213, 223), RGB(234, 241, 244)};

// Converts origin and size to a RECT, so place(224, 152, 433, 353) gives {224, 152, 657, 505}.
RECT place(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// Measures one line on the screen DC with the font selected. DT_CALCRECT only computes the
// rectangle, and the previous object is restored before the DC is released.
SIZE text_size(HFONT font, const char* text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT measured{0, 0, 0, 0};
    DrawTextA(dc, text, -1, &measured, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {measured.right, measured.bottom};
}

// The browse button that fills an edit, from the page layouts.
int edit_of_speed_button(int button_number)
{
    // The first input whose browse number matches wins; 0 comes back when no layout has that
    // button.
    for (const PageLayout& layout : page_layouts())
        for (const InputLayout& input : layout.inputs)
            if (input.browse_number == button_number)
                return input.edit_number;
    return 0;
}

} // namespace

// OC, declared as the first member, is already constructed here, so a control that fails to create
// stops start-up before any class is registered.
TForm1::TForm1(HINSTANCE instance, TconHTMLHelp& help) : help_(help)
{
    register_panel_class(instance);
    win32::ensure_window_class(instance, form_class, procedure);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame = place(0, 0, client_size.cx, client_size.cy);
    // Grows the rectangle by caption and borders, with no menu, so the client area comes out
    // exactly 695 by 571.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centres on the primary screen: with a 1920-wide screen and a 701-wide frame, x is (1920 -
    // 701) / 2 = 609.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // WM_CREATE arrives during this call, so create_elements has built every child before
    // FormCreate runs below.
    CreateWindowExW(WS_EX_CONTROLPARENT, form_class, L"Sorvane Test Program", style, x, y, width, height, nullptr,
                    nullptr, instance, this);
    // window_ is set by WM_NCCREATE, so it stays null only when creation never reached this form.
    if (!window_)
        raise_status(HRESULT_FROM_WIN32(GetLastError()));
    FormCreate();
}

TForm1::~TForm1()
{
    // WM_NCDESTROY clears window_, so a window already destroyed by FormClose is not destroyed
    // again.
    if (window_)
        DestroyWindow(window_);
}

// The subclass ID is the list number, 1 or 2, and the reference data is the form, both set in
// create_lists. Mouse moves are forwarded, and every message still reaches the list's own
// procedure.
LRESULT CALLBACK TForm1::list_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR list_number,
                                        DWORD_PTR form)
{
    if (message == WM_MOUSEMOVE)
        reinterpret_cast<TForm1*>(form)->ListBoxMouseMove(static_cast<int>(list_number),
                                                          {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    return DefSubclassProc(list, message, wparam, lparam);
}

LRESULT TForm1::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // Stored at the first message so later cases can use window_. The break lets default
    // processing run, which creation needs.
    case WM_NCCREATE: window_ = window; break;
    case WM_NCDESTROY: window_ = nullptr; return DefWindowProcW(window, message, wparam, lparam);
    case WM_CREATE: create_elements(); return 0;
    // Paints the whole client area in the form colour; returning 1 tells Windows the background is
    // erased.
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(window_, &area);
        fill(reinterpret_cast<HDC>(wparam), area, form_colour);
        return 1;
    }
    case WM_COMMAND: on_command(LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_DRAWITEM: on_draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)); return TRUE;
    // Every item of every owner-drawn list gets the same fixed height.
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = list_item_height; return TRUE;
    case WM_CTLCOLORSTATIC: // read-only memos: white, like the edits
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(wparam), black);
        SetBkColor(reinterpret_cast<HDC>(wparam), white);
        // A stock brush, so it is never freed.
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_MOUSEMOVE: FormMouseMove(); return 0;
    case WM_ENABLE: // the control follows the window, as a child control would
        run_handler(window_, [&] { OC.SetEnabled(wparam != 0); });
        return 0;
    case WM_CLOSE: FormClose(); return 0;
    // Ends the message loop once the form is gone.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

// The ID travels as the HMENU and is recorded by remember. The wide window name is left empty and
// the ANSI text is set afterwards, once the font is in place.
HWND TForm1::add_window(HWND parent, const wchar_t* window_class, int id, const char* text, DWORD style,
                        DWORD extended_style, RECT at, HFONT font)
{
    HWND window = remember(CreateWindowExW(
        extended_style, window_class, L"", WS_CHILD | style, at.left, at.top, at.right - at.left, at.bottom - at.top,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr));
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (text)
        SetWindowTextA(window, text);
    return window;
}

// The style is copied into the deque, and its address goes into GWLP_USERDATA for on_draw_item. A
// deque keeps the addresses of existing elements on push_back, which a vector would not.
HWND TForm1::add_label(HWND parent, int id, const char* text, POINT at, SIZE size, const LabelStyle& style,
                       bool visible)
{
    SIZE measured = text_size(style.font, text);
    if (size.cx == 0)
        size.cx = measured.cx;
    if (size.cy == 0)
        size.cy = measured.cy;
    HWND label = add_window(parent, L"STATIC", id, text, SS_OWNERDRAW | (visible ? WS_VISIBLE : 0), 0,
                            place(at.x, at.y, size.cx, size.cy), style.font);
    label_styles_.push_back(style);
    SetWindowLongPtrW(label, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&label_styles_.back()));
    return label;
}

// Returns nullptr for an ID that was never recorded.
HWND TForm1::element(int id) const
{
    auto found = elements_.find(id);
    return found == elements_.end() ? nullptr : found->second;
}

// Keyed by the window's control ID, so a later window with the same ID replaces the earlier entry.
HWND TForm1::remember(HWND window)
{
    elements_[GetDlgCtrlID(window)] = window;
    return window;
}

void TForm1::create_elements()
{
    create_header();
    create_lists();
    // Panel2 frames the page area, and PageControl1 sits inset by 2 inside it.
    HWND panel2 = remember(create_panel(window_, el::Panel2, place(224, 152, 433, 353), page_panel));
    HWND pages = remember(create_panel(panel2, el::PageControl1, place(2, 2, 429, 349), page_area));
    for (int index = 0; index < el::page_count; ++index) {
        // Every page fills the same rectangle; show_page decides which one is visible.
        HWND page = remember(create_panel(pages, el::page(index), place(0, 0, 429, 349), page_area));
        create_page(index, page);
    }
    add_window(window_, L"BUTTON", el::Button3, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
               place(224, 528, 75, 25), fonts_[Font::arial13_bold]);
    add_window(window_, L"BUTTON", el::Button4, "Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
               place(584, 528, 75, 25), fonts_[Font::arial13_bold]);
}

void TForm1::create_header()
{
    HWND panel1 = remember(create_panel(window_, el::Panel1, place(32, 28, 625, 65), header_panel));
    // An owner-drawn static that on_draw_item paints as the padlock.
    add_window(panel1, L"STATIC", el::Image1, nullptr, WS_VISIBLE | SS_OWNERDRAW, 0, place(27, 16, 32, 32),
               fonts_[Font::arial13]);
    add_label(panel1, el::Label6, "Sorvane Test Program", {69, 16}, {257, 32},
              {fonts_[Font::arial24_bold], RGB(0, 128, 128), white, DT_CENTER | DT_WORDBREAK, true});
    add_label(panel1, el::Label7, "Test the Sorvane ActiveX Control to see how it will work in your application",
              {336, 8}, {241, 49},
              {fonts_[Font::arial13_bold], RGB(0, 0, 128), white, DT_CENTER | DT_WORDBREAK, false});
    add_label(window_, el::Label15, "ActiveX Control  -  AES (Rijndael) 256 bit encryption", {185, 104}, {0, 0},
              {fonts_[Font::arial13_bold], RGB(0, 0, 255), form_colour, DT_LEFT | DT_SINGLELINE, false});
}

void TForm1::create_lists()
{
    // Items keep their strings for owner drawing, and LBS_NOINTEGRALHEIGHT keeps the exact height
    // asked for.
    constexpr DWORD list_style =
        WS_VISIBLE | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    auto add_list = [&](int id, int heading_id, const char* heading, COLORREF heading_colour, int top, int height,
                        std::initializer_list<const char*> items, int list_number) {
        // The heading sits 24 pixels above its list and is sized to its text.
        add_label(window_, heading_id, heading, {32, top - 24}, {0, 0},
                  {fonts_[Font::arial16_bold], heading_colour, form_colour, DT_LEFT | DT_SINGLELINE, false});
        HWND list = add_window(window_, L"LISTBOX", id, nullptr, list_style, WS_EX_CLIENTEDGE,
                               place(32, top, 169, height), fonts_[Font::arial16]);
        for (const char* item : items)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // The subclass ID carries the list number that ListBoxMouseMove uses to pick the list and
        // its hover index.
        SetWindowSubclass(list, list_procedure, static_cast<UINT_PTR>(list_number), reinterpret_cast<DWORD_PTR>(this));
        return list;
    };
    // At 64 high, the list holds its two 30-pixel items.
    list1_ = add_list(el::ListBox1, el::Label1, "Properties", RGB(128, 0, 0), 176, 64,
                      {"HexEncryptStrings", "HexChecksum"}, 1);
    // Method item n maps to page n + 2 through ListBox2Click.
    list2_ = add_list(
        el::ListBox2, el::Label2, "Methods", RGB(0, 0, 128), 288, 216,
        {"EncryptString", "DecryptString", "EncryptFile", "DecryptFile", "WipeFile", "StringChecksum", "FileChecksum"},
        2);
}

void TForm1::create_page(int index, HWND page)
{
    const PageLayout& layout = page_layouts()[static_cast<size_t>(index)];
    const COLORREF text_colour = layout.checksum ? black : caption_colour;
    const LabelStyle caption{fonts_[Font::arial13], text_colour, page_colour, DT_LEFT | DT_SINGLELINE, false};

    add_label(page, el::page_title(index), layout.title, {0, 8}, {423, 25},
              {fonts_[Font::arial16], layout.title_colour, page_colour, DT_CENTER | DT_SINGLELINE, false});
    std::string description;
    for (const char* line : layout.description)
        description += std::string(description.empty() ? "" : "\r\n") + line;
    add_window(page, L"EDIT", el::memo(index), description.c_str(),
               WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE,
               place(31, 40, 361, layout.memo_height), fonts_[Font::arial13]);
    // A parameters_y of 0 means the page has no Parameters heading.
    if (layout.parameters_y)
        add_label(page, el::parameters_heading(index), "Parameters", {0, layout.parameters_y}, {417, 16},
                  {fonts_[Font::arial13], text_colour, page_colour, DT_CENTER | DT_SINGLELINE, false});

    for (size_t n = 0; n < layout.inputs.size(); ++n) {
        const InputLayout& input = layout.inputs[n];
        add_label(page, el::input_caption(index, static_cast<int>(n)), input.caption, {32, input.caption_y}, {0, 0},
                  caption);
        // An edit_number of 0 marks a combo input. Page 0 gets ComboBox1 and page 1 gets
        // ComboBox2, matching the two property pages.
        if (input.edit_number == 0) {
            const int combo_number = index + 1;
            HWND combo = add_window(page, L"COMBOBOX", combo_number == 1 ? el::ComboBox1 : el::ComboBox2, nullptr,
                                    WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, place(31, input.control_y, 73, 120),
                                    fonts_[Font::arial13]);
            // "True" is item 0, which ComboBoxChange reads as true, and it is selected at first.
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("True"));
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("False"));
            SendMessageW(combo, CB_SETCURSEL, 0, 0);
            // The closed box is 24 high: fit its selection field to that. Systems add their own
            // margins to the height asked for, so correct the request by what shows.
            LRESULT request = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            // A wParam of -1 addresses the selection field. For example, a request of 18 that
            // shows 22 high becomes 20. After four tries the last height stays, whatever it is.
            for (int attempt = 0; attempt < 4; ++attempt) {
                RECT shown;
                GetWindowRect(combo, &shown);
                if (shown.bottom - shown.top == 24)
                    break;
                request += 24 - (shown.bottom - shown.top);
                SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
            }
            continue;
        }
        // Key fields are masked.
        DWORD edit_style =
            WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (is_key_field(input.edit_number) ? ES_PASSWORD : 0);
        add_window(page, L"EDIT", el::edit(input.edit_number), nullptr, edit_style, WS_EX_CLIENTEDGE,
                   place(32, input.control_y, layout.edit_width, 24), fonts_[Font::arial13]);
        // The browse button sits right of the edit, at x 368, only when the input has one.
        if (input.browse_number)
            add_window(page, L"BUTTON", el::speed_button(input.browse_number), nullptr,
                       WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, place(368, input.control_y, 24, 24),
                       fonts_[Font::arial13]);
    }
    // Pages without button text get no call button and no result labels.
    if (!layout.button_text)
        return;
    add_window(page, L"BUTTON", el::call_button(index), layout.button_text, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
               place(32, layout.button_y, 153, 25), fonts_[Font::arial13_bold]);
    add_label(page, el::result_caption(index), layout.result_caption, {32, layout.result_y}, {0, 0}, caption);
    const LabelStyle result =
        layout.checksum
            ? LabelStyle{fonts_[Font::courier13_bold], black, page_colour, DT_LEFT | DT_WORDBREAK, false}
            : LabelStyle{fonts_[Font::arial13_bold], caption_colour, page_colour, DT_LEFT | DT_SINGLELINE, false};
    // Created hidden with placeholder text; show_result fills it and shows it. Checksum results
    // are 36 high and wrap in Courier.
    add_label(page, el::result_label(index), "Out", {80, layout.result_y}, {337, layout.checksum ? 36 : 16}, result,
              false);
}

// The order matters. Lists and the image are matched by ID first, and every other owner-drawn
// button is drawn as a browse button. The rest are drawn as labels by their stored style, and
// items without one are skipped.
void TForm1::on_draw_item(const DRAWITEMSTRUCT& item)
{
    const int id = static_cast<int>(item.CtlID);
    if (id == el::ListBox1)
        return draw_list_item(item, properties_colours, FHoverIndex1);
    if (id == el::ListBox2)
        return draw_list_item(item, methods_colours, FHoverIndex2);
    if (id == el::Image1)
        return draw_padlock(item, white);
    if (item.CtlType == ODT_BUTTON)
        return draw_browse_button(item);
    if (auto style = reinterpret_cast<const LabelStyle*>(GetWindowLongPtrW(item.hwndItem, GWLP_USERDATA)))
        draw_label(item, *style);
}

namespace {

// A button that calls the control, and the label its page shows the result in.
struct ControlCall {
    // The click handler run through a member-function pointer.
    void (TForm1::*run)();
    // The ID of the label that the BusyForm is given while the call runs.
    int output_label;
};

} // namespace

void TForm1::on_command(int id, int code)
{
    // Built once, on first use.
    static const std::unordered_map<int, ControlCall> control_calls = {
        {el::Button2, {&TForm1::Button2Click, el::Label20}},   {el::Button5, {&TForm1::Button5Click, el::Label25}},
        {el::Button6, {&TForm1::Button6Click, el::Label31}},   {el::Button7, {&TForm1::Button7Click, el::Label38}},
        {el::Button8, {&TForm1::Button8Click, el::Label42}},   {el::Button9, {&TForm1::Button9Click, el::Label46}},
        {el::Button10, {&TForm1::Button10Click, el::Label50}},
    };
    run_handler(window_, [&] {
        if (id == el::ListBox1 && code == LBN_SELCHANGE)
            return ListBox1Click();
        if (id == el::ListBox2 && code == LBN_SELCHANGE)
            return ListBox2Click();
        if ((id == el::ComboBox1 || id == el::ComboBox2) && code == CBN_SELCHANGE)
            return ComboBoxChange(id == el::ComboBox1 ? 1 : 2);
        // Only button clicks go further than this.
        if (code != BN_CLICKED)
            return;
        // The button number passed is the ID less speed_button(0).
        if (id > el::speed_button(0) && id <= el::speed_button(6))
            return SpeedButtonClick(id - el::speed_button(0));
        if (const auto call = control_calls.find(id); call != control_calls.end()) {
            // busy lives until the handler returns or throws.
            const BusyForm busy(window_, element(call->second.output_label));
            return (this->*call->second.run)();
        }
        switch (id) {
        case el::Button3: return Button3Click();
        case el::Button4: return FormClose();
        }
    });
}

// Runs after WM_CREATE, so every element exists. list1 has no selection and list2 selects its
// first item, which matches page 2. Saved texts fill edits 1 to field_count.
void TForm1::FormCreate()
{
    help_file_ = "Sorvane.chm";
    FHoverIndex1 = -1;
    FHoverIndex2 = -1;
    SendMessageW(list1_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    InvalidateRect(list1_, nullptr, TRUE);
    SendMessageW(list2_, LB_SETCURSEL, 0, 0);
    show_page(2);
    FieldTexts texts = read_fields();
    for (int number = 1; number <= field_count; ++number)
        set_edit_text(number, texts[number - 1]);
}

void TForm1::FormClose()
{
    // The texts are read before DestroyWindow, because the edits go with the window.
    FieldTexts texts;
    for (int number = 1; number <= field_count; ++number)
        texts[number - 1] = edit_text(number);
    // The user is told of a refused write, and the window closes all the same.
    run_handler(window_, [&] { write_fields(texts); });
    DestroyWindow(window_);
}

// Moves over a list go to its subclass, not here, so any mouse move on the form clears both hover
// marks.
void TForm1::FormMouseMove()
{
    if (FHoverIndex1 != -1) {
        FHoverIndex1 = -1;
        InvalidateRect(list1_, nullptr, TRUE);
    }
    if (FHoverIndex2 != -1) {
        FHoverIndex2 = -1;
        InvalidateRect(list2_, nullptr, TRUE);
    }
}

void TForm1::ListBox1Click()
{
    // Shows page 0 or 1. Clearing the other list leaves only one selection visible, and LB_ERR
    // (-1) is ignored by show_page.
    show_page(static_cast<int>(SendMessageW(list1_, LB_GETCURSEL, 0, 0)));
    SendMessageW(list2_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void TForm1::ListBox2Click()
{
    // Method item 0 shows page 2.
    show_page(static_cast<int>(SendMessageW(list2_, LB_GETCURSEL, 0, 0)) + 2);
    SendMessageW(list1_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void TForm1::ListBoxMouseMove(int list_number, POINT point)
{
    HWND list = list_number == 1 ? list1_ : list2_;
    int& hover = list_number == 1 ? FHoverIndex1 : FHoverIndex2;
    LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // A non-zero high word means the point lies outside the client area, which counts as no item.
    const int index = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    // The list is repainted only when the hovered item changes.
    if (index == hover)
        return;
    hover = index;
    InvalidateRect(list, nullptr, TRUE);
}

void TForm1::show_page(int index)
{
    // An index out of range leaves the current page showing.
    if (index < 0 || index >= el::page_count)
        return;
    for (int page = 0; page < el::page_count; ++page)
        ShowWindow(element(el::page(page)), page == index ? SW_SHOW : SW_HIDE);
}

void TForm1::ComboBoxChange(int combo_number)
{
    const bool is_true =
        SendMessageW(element(combo_number == 1 ? el::ComboBox1 : el::ComboBox2), CB_GETCURSEL, 0, 0) == 0;
    if (combo_number == 1)
        OC.SetHexEncryptStrings(is_true);
    else
        OC.SetHexChecksum(is_true);
}

std::string TForm1::edit_text(int number) const
{
    HWND edit = element(el::edit(number));
    // One extra character holds the terminator; the resize keeps only the characters copied, so an
    // empty edit gives "".
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TForm1::set_edit_text(int number, const std::string& text)
{
    SetWindowTextA(element(el::edit(number)), text.c_str());
}

void TForm1::show_result(int label_id, const std::string& text)
{
    HWND label = element(label_id);
    // Labels are owner-drawn, so they are invalidated to repaint, and shown because they are
    // created hidden.
    SetWindowTextA(label, text.c_str());
    InvalidateRect(label, nullptr, TRUE);
    ShowWindow(label, SW_SHOW);
}

void TForm1::show_code(int label_id, FileOperation operation, long code)
{
    show_result(label_id, result_code_text(operation, code));
}

void TForm1::Button2Click()
{
    // Copies the key into field 3 and the output into field 4, so the DecryptString page is filled
    // for a round trip.
    set_edit_text(3, edit_text(1));
    // Each converted temporary lasts until the end of the full expression, which covers the call.
    auto value = OC.EncryptString(wide_from_ansi(edit_text(1)).get(), wide_from_ansi(edit_text(2)).get());
    set_edit_text(4, ansi_from_wide(value.get()));
    show_result(el::Label20, edit_text(4));
}

void TForm1::Button5Click()
{
    auto value = OC.DecryptString(wide_from_ansi(edit_text(3)).get(), wide_from_ansi(edit_text(4)).get());
    show_result(el::Label25, ansi_from_wide(value.get()));
}

void TForm1::Button6Click()
{
    long code = OC.EncryptFile(wide_from_ansi(edit_text(5)).get(), wide_from_ansi(edit_text(6)).get(),
                               wide_from_ansi(edit_text(7)).get());
    show_code(el::Label31, FileOperation::encrypt, code);
    // Only a code of 0 copies the key and output path into the decrypt page's fields 8 and 9.
    if (code != 0)
        return;
    set_edit_text(8, edit_text(5));
    set_edit_text(9, edit_text(7));
}

void TForm1::Button7Click()
{
    long code = OC.DecryptFile(wide_from_ansi(edit_text(8)).get(), wide_from_ansi(edit_text(9)).get(),
                               wide_from_ansi(edit_text(10)).get());
    show_code(el::Label38, FileOperation::decrypt, code);
}

void TForm1::Button8Click()
{
    show_code(el::Label42, FileOperation::wipe, OC.WipeFile(wide_from_ansi(edit_text(11)).get()));
}

void TForm1::Button9Click()
{
    auto value = OC.StringChecksum(wide_from_ansi(edit_text(12)).get());
    show_result(el::Label46, checksum_text(ansi_from_wide(value.get()), "(Empty string)"));
}

void TForm1::Button10Click()
{
    auto value = OC.FileChecksum(wide_from_ansi(edit_text(13)).get());
    show_result(el::Label50, checksum_text(ansi_from_wide(value.get()), "(Empty string) - Unable to open file"));
}

void TForm1::SpeedButtonClick(int button_number)
{
    // Starts with an empty path, so the dialog proposes no file.
    char path[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    // Cancel or an error returns zero and leaves the edit unchanged.
    if (GetOpenFileNameA(&dialog))
        set_edit_text(edit_of_speed_button(button_number), path);
}

void TForm1::Button3Click() { help_.help(window_, help_file_path(help_file_), HELP_CONTENTS, 0); }

} // namespace testsorvane
