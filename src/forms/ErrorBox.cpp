#include "forms/ErrorBox.h"

#include <windows.h>

#include <vector>

#include "platform/ShiftJis.h"

namespace {

ErrorBoxPresenter* presenter = nullptr;
bool shown = true;
std::string caption;
HWND fallbackOwner = nullptr;

struct DisabledWindows {
    HWND keep;
    std::vector<HWND> windows;
};

// Called by user32, so nothing may leave it: a window is noted before it is
// disabled, and without room to note it the enumeration stops, leaving it
// and the rest enabled rather than disabled for good.
BOOL CALLBACK DisableWindow(HWND hwnd, LPARAM param) noexcept {
    auto* state = reinterpret_cast<DisabledWindows*>(param);
    if (hwnd != state->keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        try {
            state->windows.push_back(hwnd);
        } catch (...) {
            return FALSE;
        }
        EnableWindow(hwnd, FALSE);
    }
    return TRUE;
}

class MessageBoxPresenter final : public ErrorBoxPresenter {
public:
    void Present(const std::string& text) override { ShowErrorBox(text); }
};

}  // namespace

std::string ErrorBoxText(const std::string& message) {
    // Walk the characters from the start: only so is a trailing byte known
    // for the second half of a double-byte character.
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < message.size(); ++i) {
        last = i;
        const bool lead = IsShiftJisLeadByte(static_cast<unsigned char>(message[i]));
        if (lead && i + 1 < message.size()) ++i;
    }
    if (last == std::string::npos) return message;
    const bool singleByte = last == message.size() - 1;
    if (singleByte && static_cast<unsigned char>(message[last]) <= '.') return message;
    return message + ".";
}

ErrorBoxPresenter& SystemErrorBox() {
    static MessageBoxPresenter box;
    return box;
}

void SetErrorBoxPresenter(ErrorBoxPresenter* p) { presenter = p; }

void SetErrorBoxCaption(const std::string& text) { caption = text; }

void SetErrorBoxesShown(bool show) { shown = show; }

void SetErrorBoxFallbackOwner(HWND owner) { fallbackOwner = owner; }

void ShowErrorBox(const std::string& text) {
    HWND active = GetActiveWindow();
    HWND owner = active ? active : fallbackOwner;
    // MessageBoxW disables its owner and enables it again before the box
    // goes, so activation falls back to it; the program's other windows we
    // disable ourselves.
    DisabledWindows disabled{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONSTOP);
    for (HWND hwnd : disabled.windows) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
    if (active && IsWindow(active)) SetActiveWindow(active);
}

void ReportError(const Exception& error) noexcept {
    if (!shown) return;
    try {
        const std::string text = ErrorBoxText(error.Message());
        (presenter ? *presenter : SystemErrorBox()).Present(text);
    } catch (...) {
        // Out of memory while reporting: there is nothing left to tell with.
    }
}
