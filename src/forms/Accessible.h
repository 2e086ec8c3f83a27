// What screen readers are told about our windows (Microsoft Active
// Accessibility, which UI Automation clients read through their proxy): a
// name, a role and, where the window shows one, a value, on top of what the
// system's standard object tells of it (place, focus, states).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstddef>
#include <string>

enum class TAccValue {
    None,      // the standard object's
    Text,      // the window text: a panel's figure
    Position,  // an up-down's position
};

struct TAccessibility {
    LONG role;          // ROLE_SYSTEM_*
    std::wstring name;  // empty: the window text
    TAccValue value = TAccValue::None;
};

// A window of one of our classes answers WM_GETOBJECT with this in its own
// procedure: the object for the client area, or 0, and the default
// handling then answers.
LRESULT AccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                         const TAccessibility& accessibility) noexcept;

// Gives a window of a system class (a button, an up-down) its name, role
// and value: a subclass that answers WM_GETOBJECT and goes with the window.
// It also ignores the messages that arrive without the pointer they need.
// Not for our own classes: under Wine every message to a subclassed window
// costs a look-up in the server, and a panel's refresh would pay it.
void MakeAccessible(HWND hwnd, const TAccessibility& accessibility);

// A window of ours is being destroyed (WM_NCDESTROY): the objects handed out
// for it answer from now on that they are disconnected.
void AccessibleWindowGone(HWND hwnd) noexcept;

// At the end, once every window of ours is gone: every object handed out is
// disconnected, so no client calls into a program that is ending, and the
// UI thread leaves the apartment that the first question made it join.
void EndAccessibility() noexcept;

// How many objects of ours exist (handed out and not yet let go by every
// client), for the tests.
std::size_t AccessibleObjectsAlive() noexcept;
