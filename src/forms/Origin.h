// Where a message comes from, and what a stranger may ask of our windows.
//
// Sent by the window's own thread, a message is ours or the system's. Sent
// from another thread or process (InSendMessageEx), or posted by anyone (we
// post nothing), it is a stranger's:
//  - the system marshals the pointers of its standard window messages across
//    processes, never those of the controls' own messages (WM_USER and up,
//    and the buttons' and statics' below it): a stranger's pointer there can
//    point anywhere in our memory, so it must lie wholly in committed memory
//    with the access the control needs, and a control message we do not know
//    is dropped;
//  - a posted message that carries a pointer, or that the system only ever
//    sends (creation and destruction, WM_DPICHANGED, the texts), is dropped
//    by the loop before dispatch; posted input to a disabled window too;
//  - a disabled control is changed by no stranger's message.
// A window's life (WM_NCCREATE ... WM_NCDESTROY) is ours alone: our classes
// take it only during our own create or destroy (Window.cpp), the system
// controls only from their own thread or during a destroy of ours, and
// never a creation after it.
// Every check is a switch and a thread comparison; memory is looked at only
// for a stranger's pointer.
#pragma once

#include <windows.h>

// Who is asking on the window's behalf.
enum class TReceiver {
    OurClass,       // the window procedure of our classes
    SystemControl,  // the subclass of a system control of ours
};

// Whether the message now being sent to or dispatched for hwnd may reach
// its handling; false: it is dropped, answered with 0.
bool MayReceive(TReceiver receiver, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

// The message now being handled was sent from another thread or process,
// and not by our own code (SendOurs) meanwhile.
bool FromStranger() noexcept;

// A destroy of ours, for its scope: the windows it takes along, ours and
// the system controls', take their destruction also while a stranger's
// message is being handled (InSendMessageEx tells the outer send for the
// whole thread).
class TOurDestroy {
public:
    TOurDestroy() noexcept;
    ~TOurDestroy();
    TOurDestroy(const TOurDestroy&) = delete;
    TOurDestroy& operator=(const TOurDestroy&) = delete;
};

// A destroy of ours is under way on this thread.
bool OurDestroyUnderWay() noexcept;

// The bytes lie wholly in committed, readable memory of ours.
bool Readable(const void* at, SIZE_T size) noexcept;

// Sends as our own code, also while a stranger's message is being handled,
// for a change a stranger may not make (a disabled control's check).
LRESULT SendOurs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
