// The object a screen reader is handed for the client area of a window of
// ours (Microsoft Active Accessibility, which UI Automation clients read
// through their proxy): the system's standard object, with a name, a role
// and, where the window shows one, a value of ours.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstddef>

#include "forms/AccessibleWindow.h"

class TAccessibleObject;

// The object of the window's client area, holding one reference for the
// caller; nullptr when none could be made. The libraries must be loaded and
// the thread in an apartment.
TAccessibleObject* NewAccessibleObject(HWND hwnd, const TAccessibility& accessibility) noexcept;

// The answer to WM_GETOBJECT that hands the object to the asker; 0 if none.
LRESULT HandOut(TAccessibleObject& object, WPARAM wParam) noexcept;

// The window is gone (its handle may soon be another program's): from now on
// every call answers that the object is disconnected, none reaches a window,
// and COM lets go of the clients' references. Then the caller's reference
// goes.
void DisconnectAndRelease(TAccessibleObject* object) noexcept;

// How many objects exist (made and not yet let go by every holder), for the
// tests.
std::size_t AccessibleObjectsAlive() noexcept;
