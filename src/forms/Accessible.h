// What screen readers are told about our windows: each window of ours has
// one object for its client area, made at the first question and handed out
// again at every later one, until the window goes.
#pragma once

#include <windows.h>

#include "forms/AccessibleObject.h"

// A window of one of our classes answers WM_GETOBJECT with this in its own
// procedure: the object for the client area, or 0, and the default
// handling then answers.
LRESULT AccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                         const TAccessibility& accessibility) noexcept;

// A window of ours is being destroyed (WM_NCDESTROY): its object answers
// from now on that it is disconnected.
void AccessibleWindowGone(HWND hwnd) noexcept;

// At the end, once every window of ours is gone: every object handed out is
// disconnected, so no client calls into a program that is ending, and the
// UI thread leaves the apartment that the first question made it join.
void EndAccessibility() noexcept;
