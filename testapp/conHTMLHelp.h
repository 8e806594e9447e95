#pragma once
// Answers the program's classic help commands with HTML Help: HtmlHelpA of hhctrl.ocx,
// loaded at run time, so the program starts also where HTML Help is missing.
#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace testsorvane {

struct HtmlHelpCommand {
    UINT command;
    DWORD_PTR data;
};

// HELP_CONTENTS becomes HH_DISPLAY_TOC and so on.
HtmlHelpCommand translate_help_command(UINT help_command, DWORD_PTR data);

class TconHTMLHelp {
public:
    TconHTMLHelp() = default;
    TconHTMLHelp(const TconHTMLHelp&) = delete;
    TconHTMLHelp& operator=(const TconHTMLHelp&) = delete;
    ~TconHTMLHelp();

    // Runs one classic help command on `help_file`; the result of HTML Help is not tested.
    void help(HWND owner, const std::string& help_file, UINT help_command, DWORD_PTR data);

private:
    using UniqueModule = win32::UniqueHandle<HMODULE, FreeLibrary>;
    using HtmlHelpA_t = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    UniqueModule hhctrl_;
    HtmlHelpA_t html_help_ = nullptr;
};

} // namespace testsorvane
