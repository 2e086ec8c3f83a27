#include "forms/AccessibleAction.h"

#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "forms/Timer.h"

namespace {

// The windows due to be clicked, in the order asked, and the one-shot timer
// that clicks them from the loop. Only the UI thread asks (its apartment is
// single-threaded), so no lock.
struct TDue {
    std::vector<HWND> windows;
    std::unique_ptr<TTimer> timer;
};

TDue& Due() noexcept {
    static TDue due;
    return due;
}

void ClickDue() {
    TDue& due = Due();
    due.timer->SetInterval(0);  // once
    // A click may open a modal box whose loop asks for more: those wait for
    // the next tick.
    const std::vector<HWND> windows = std::exchange(due.windows, {});
    for (HWND w : windows) {
        // Disabled meanwhile, it takes no click, as with the mouse.
        if (IsWindow(w) && IsWindowEnabled(w)) SendMessageW(w, BM_CLICK, 0, 0);
    }
}

}  // namespace

const wchar_t* DefaultActionOf(LONG role) noexcept {
    switch (role) {
        case ROLE_SYSTEM_PUSHBUTTON: return L"押す";
        case ROLE_SYSTEM_RADIOBUTTON: return L"チェック";
        default: return nullptr;
    }
}

HRESULT ClickSoon(HWND hwnd) noexcept {
    TDue& due = Due();
    try {
        if (!due.timer) {
            auto timer = std::make_unique<TTimer>(0);
            timer->OnTimer = [](TObject*) { ClickDue(); };
            due.timer = std::move(timer);
        }
        due.windows.push_back(hwnd);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    try {
        due.timer->SetInterval(USER_TIMER_MINIMUM);
    } catch (...) {
        due.windows.pop_back();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void ForgetClick(HWND hwnd) noexcept {
    auto& windows = Due().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
}

void EndClicks() noexcept {
    TDue& due = Due();
    due.windows.clear();
    due.timer.reset();
}
