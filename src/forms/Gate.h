// The one place that decides what any loop of the UI thread may dispatch.
//
// Our loop is not the only one: the system runs its own for a message box,
// a menu, moving and sizing, and another program opens each with one posted
// message. A thread's WH_GETMESSAGE hook sees every message as GetMessage or
// PeekMessage(PM_REMOVE) hands it to whichever loop asked, and turns one the
// origin rule refuses into WM_NULL, so no loop dispatches it.
#pragma once

#include <windows.h>

#include "platform/win/Handles.h"

// Whether a loop may dispatch a message it took from the queue. ours: the
// application window, which owns every window of ours; windows owned by no
// window of ours (COM's) are left alone, but no timer message naming a
// procedure goes anywhere (we set no timer with one).
bool MayDispatch(const MSG& msg, HWND ours) noexcept;

// The gate on the calling thread's queue for its lifetime, judging for the
// windows that ours owns.
class TGate {
public:
    TGate() noexcept = default;
    // Opens the gate (a second call moves it to the new owner); false if the
    // system refused the hook.
    bool Install(HWND ours) noexcept;
    void Remove() noexcept;
    bool Installed() const noexcept { return static_cast<bool>(hook_); }
    ~TGate() { Remove(); }
    TGate(const TGate&) = delete;
    TGate& operator=(const TGate&) = delete;

private:
    UniqueHook hook_;
    HWND previous_ = nullptr;  // the owner of a gate installed before this one
};
