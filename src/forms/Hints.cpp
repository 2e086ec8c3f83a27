#include "forms/Hints.h"

#include <commctrl.h>

#include "forms/ControlSubclass.h"
#include "platform/ShiftJis.h"

namespace {

// How long the pointer must rest before a hint shows, and how long it stays.
constexpr int kHintInitialMs = 500;
constexpr int kHintShownMs = 2500;

}  // namespace

void THints::Add(HWND tool, const std::string& hint) {
    // The tooltip window is made when the pointer first comes over the form:
    // most runs never need it, and it is start-up work otherwise.
    pending_.push_back({tool, Widen(hint)});
    if (tooltip_) AddPending();
}

void THints::AddPending() {
    if (!tooltip_) {
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form_.Handle(),
                                   nullptr, ModuleInstance(), nullptr);
        if (!tooltip_) {
            pending_.clear();  // a form without hints still works
            return;
        }
        // As every system control of ours: it also ignores the messages
        // that come without their pointer.
        MakeAccessible(tooltip_, {ROLE_SYSTEM_TOOLTIP, L""});
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(kHintInitialMs, 0));
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kHintShownMs, 0));
    }
    for (auto& [tool, text] : pending_) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = form_.Handle();
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    pending_.clear();
}
