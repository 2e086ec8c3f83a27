#include "forms/Gate.h"

#include "forms/MessageShapes.h"

namespace {

// The application window the gate judges for, on this thread.
thread_local HWND gateOwner = nullptr;

// A window of ours: ours itself or owned, through its parents and owners,
// by it.
bool Ours(HWND hwnd, HWND ours) { return ours && GetAncestor(hwnd, GA_ROOTOWNER) == ours; }

LRESULT CALLBACK Judge(int code, WPARAM removed, LPARAM lParam) {
    // Only a message taken out of the queue is dispatched; one peeked at is
    // judged when it is taken.
    if (code == HC_ACTION && removed == PM_REMOVE) {
        MSG& msg = *reinterpret_cast<MSG*>(lParam);
        if (!MayDispatch(msg, gateOwner)) {
            msg.message = WM_NULL;
            msg.wParam = 0;
            msg.lParam = 0;
        }
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}

}  // namespace

bool MayDispatch(const MSG& msg, HWND ours) noexcept {
    const UINT m = msg.message;
    // Dispatching a WM_TIMER calls the procedure its lParam names, for any
    // window or none; we set no timer with a procedure, and the system's and
    // the controls' timers carry 0. (Neither Wine calls a WM_SYSTIMER's.)
    if (m == WM_TIMER && msg.lParam != 0) return false;
    if (!msg.hwnd) return true;
    // Input: a disabled window takes none, however it comes.
    if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST))
        return IsWindowEnabled(msg.hwnd) || !Ours(msg.hwnd, ours);
    const TShape s = Describe(m);
    switch (s.kind) {
        case TKind::Plain: return true;
        case TKind::Changes: return IsWindowEnabled(msg.hwnd) || !Ours(msg.hwnd, ours);
        default: return !Ours(msg.hwnd, ours);
    }
}

bool TGate::Install(HWND ours) noexcept {
    if (!hook_) {
        hook_.reset(SetWindowsHookExW(WH_GETMESSAGE, Judge, nullptr, GetCurrentThreadId()));
        if (!hook_) return false;
        previous_ = gateOwner;
    }
    gateOwner = ours;
    return true;
}

void TGate::Remove() noexcept {
    if (!hook_) return;
    hook_.reset();
    gateOwner = previous_;
    previous_ = nullptr;
}
