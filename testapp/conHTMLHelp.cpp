/*
 * Maps classic help commands to HTML Help commands and runs them through HtmlHelpA. hhctrl.ocx is
 * loaded on the first help request and kept until the TconHTMLHelp is destroyed.
 */
#include "conHTMLHelp.h"

namespace testsorvane {

namespace {

// From htmlhelp.h, which MinGW does not ship.
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

} // namespace

HtmlHelpCommand translate_help_command(UINT help_command, DWORD_PTR data)
{
    switch (help_command) {
    case HELP_CONTEXT:
    // Both context commands pass the context number through unchanged.
    case HELP_CONTEXTPOPUP: return {HH_HELP_CONTEXT, data};
    case HELP_QUIT: return {HH_CLOSE_ALL, 0};
    case HELP_CONTENTS: return {HH_DISPLAY_TOC, 0};
    case HELP_FINDER: return {HH_DISPLAY_TOPIC, data};
    case HELP_KEY: return {HH_DISPLAY_INDEX, data};
    default: return {HH_DISPLAY_TOPIC, 0};
    }
}

TconHTMLHelp::~TconHTMLHelp()
{
    // Help windows belong to hhctrl.ocx: close them before it is unloaded.
    if (html_help_)
        html_help_(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

void TconHTMLHelp::help(HWND owner, const std::string& help_file, UINT help_command, DWORD_PTR data)
{
    // If loading fails, hhctrl_ stays empty and the next call tries again; a loaded module without
    // HtmlHelpA is not retried, and html_help_ stays null.
    if (!hhctrl_) {
        hhctrl_.reset(LoadLibraryW(L"hhctrl.ocx"));
        if (!hhctrl_)
            return;
        html_help_ = reinterpret_cast<HtmlHelpA_t>(reinterpret_cast<void*>(GetProcAddress(hhctrl_.get(), "HtmlHelpA")));
    }
    if (!html_help_)
        return;
    HtmlHelpCommand translated = translate_help_command(help_command, data);
    html_help_(owner, help_file.c_str(), translated.command, translated.data);
}

} // namespace testsorvane
