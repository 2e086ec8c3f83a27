// The one subclass of the system's controls (a button, an up-down, a tool
// tip) that we make: it gives each its name, role and value for screen
// readers, ignores the messages that arrive without the pointer they need,
// lets the control's own wrapper follow what happened, and goes with the
// window. Not for our own classes: under Wine every message to a subclassed
// window costs a look-up in the server, and a panel's refresh would pay it.
#pragma once

#include <windows.h>

#include "forms/AccessibleWindow.h"

// Called after the control has handled a message, for what the wrapper
// keeps true of it.
using TAfterMessage = void (*)(HWND hwnd, UINT msg) noexcept;

void MakeAccessible(HWND hwnd, const TAccessibility& accessibility, TAfterMessage after = nullptr);
