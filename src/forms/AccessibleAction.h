// The default action a screen reader can ask of a window of ours: a push
// button is pressed, a radio button checked, as a click does it.
#pragma once

#include <windows.h>

// The action's name as Windows' standard objects give it in a Japanese
// Windows, for a window of this role; nullptr: the role has no action of
// ours (the standard object answers).
const wchar_t* DefaultActionOf(LONG role) noexcept;

// Clicks the window (BM_CLICK from this thread, so the click meets every
// rule a click meets) once the loop next runs, not inside the caller's COM
// call: a click can open a modal box, and a client waiting on its call
// would wait until the box is closed. S_OK once it is due.
HRESULT ClickSoon(HWND hwnd) noexcept;

// The window is gone: a click due to it is dropped.
void ForgetClick(HWND hwnd) noexcept;

// At the end: no click is due any more, and the timer goes.
void EndClicks() noexcept;
