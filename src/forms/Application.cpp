#include "forms/Application.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/Accessible.h"
#include "forms/ErrorBox.h"
#include "forms/Guard.h"
#include "platform/ShiftJis.h"

namespace {

// The start-up show command asks for a minimised window.
bool StartupShowIsMinimized() {
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW)) return false;
    switch (info.wShowWindow) {
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_FORCEMINIMIZE: return true;
        default: return false;
    }
}

}  // namespace

void TApplication::Initialize(const std::string& title, int iconId) {
    if (Handle()) return;
    SetTitle(title);
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(L"TApplication", clNone, iconId);
    // A popup without size in the middle of the screen: never seen itself,
    // but its taskbar entry is the program's only one.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    CreateHandle(0, L"TApplication", Widen(title_),
                 WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                 nullptr, nullptr);
    owner_ = Handle();
    SetErrorBoxFallbackOwner(Handle());
    // From here on every loop of this thread, the system's too, takes only
    // what the gate lets through.
    gate_.Install(Handle());
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    SetErrorBoxCaption(title_);
    if (Handle()) SetWindowTextW(Handle(), Widen(title_).c_str());
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> forget) {
    if (!mainForm_) mainForm_ = form.get();
    owned_.push_back(Owned{std::move(form), std::move(forget)});
}

void TApplication::ShowMainForm() {
    if (!mainForm_) return;
    if (StartupShowIsMinimized()) {
        // Wine does not apply the start-up show command to the first
        // ShowWindow by itself, so we act on it ourselves.
        firstShowPending_ = true;
        minimized_ = true;
        ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
        return;
    }
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    mainForm_->Show();
}

void TApplication::Run() {
    MSG msg;
    // What comes from the queue was posted, by anyone but us (we post
    // nothing), or is input; the gate has judged it (WM_NULL: refused).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Without the hook (the system refused it), our loop at least judges.
        if (!gate_.Installed() && !MayDispatch(msg, Handle())) continue;
        if (IsFormMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool TApplication::IsFormMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    // Tab, Space and Enter work in the forms as in dialogs.
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (TForm* form : forms_) {
        if (form->Handle() == root) return IsDialogMessageW(root, &msg) != FALSE;
    }
    return false;
}

void TApplication::PutOnScreen(TForm& form, bool onScreen) {
    ShowWindow(form.Handle(), onScreen ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TApplication::HideForms() {
    for (TForm* form : forms_) {
        if (form->Visible()) PutOnScreen(*form, false);
    }
}

void TApplication::ShowForms() {
    for (TForm* form : forms_) {
        if (form->Visible()) PutOnScreen(*form, true);
    }
    if (firstShowPending_) {
        firstShowPending_ = false;
        if (mainForm_) mainForm_->Show();
    }
    TForm* active = lastActive_ && lastActive_->Visible() ? lastActive_ : mainForm_;
    if (active && active->Visible()) SetForegroundWindow(active->Handle());
}

void TApplication::Shutdown() noexcept {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    Guard([&] {
        // The last created first, so a form goes before those made before it.
        while (!owned_.empty()) {
            Owned owned = std::move(owned_.back());
            owned_.pop_back();
            owned.form->Hide();
            // Its global pointer goes first: nothing reached while the form
            // is destroyed finds it there.
            if (owned.forget) owned.forget();
            owned.form.reset();
        }
    });
    SetErrorBoxFallbackOwner(nullptr);
    owner_ = nullptr;
    DestroyHandle();
    // Every window of ours is gone: no object handed out answers any more.
    EndAccessibility();
    gate_.Remove();
    shuttingDown_ = false;
}

void TApplication::SizeChanged(WPARAM kind) {
    // Every way of minimising or restoring ends here: our own calls, the
    // taskbar entry, or another program's ShowWindow.
    if (kind == SIZE_MINIMIZED) {
        minimized_ = true;
        HideForms();
    } else if (minimized_ && (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED)) {
        minimized_ = false;
        ShowForms();
    }
}

void TApplication::SessionEnding() {
    // Windows is going down: the hide handlers save now, as at a normal
    // exit, telling nothing (nobody can answer a box now), and the loop
    // ends. The forms are destroyed by Shutdown once it has: this may come
    // through the loop of a box that a form's show opened, and that show
    // still runs on its form.
    SetErrorBoxesShown(false);
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->form->Hide();
    Terminate();
}

LRESULT TApplication::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE: SizeChanged(wParam); return 0;
        case WM_SETFOCUS: {
            // The application window itself takes no input; hand it on.
            TForm* active = lastActive_ && lastActive_->Visible() ? lastActive_ : mainForm_;
            if (active && active->Visible() && !minimized_) SetFocus(active->Handle());
            return 0;
        }
        case WM_CLOSE:
            // Close on the taskbar entry closes the main form.
            if (mainForm_) {
                mainForm_->Close();
            } else {
                Terminate();
            }
            return 0;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_ENDSESSION:
            if (wParam) SessionEnding();
            return 0;
        case WM_SETTINGCHANGE: Fire(OnSettingChange); break;
        default: break;
    }
    return DefaultProc(msg, wParam, lParam);
}
