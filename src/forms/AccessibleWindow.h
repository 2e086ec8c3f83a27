// What a window of ours tells a screen reader of itself, read from the
// window at each question so that it is always what the window shows now.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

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

// A new string, or nullptr when there is none or no memory.
BSTR NameOf(HWND hwnd, const TAccessibility& accessibility) noexcept;
BSTR ValueOf(HWND hwnd, const TAccessibility& accessibility) noexcept;  // not for None

// The standard object's state bits, made true of the window as it is now.
LONG StateOf(HWND hwnd, const TAccessibility& accessibility, LONG state) noexcept;

// The window's neighbour in the tree of windows, as its own object; S_FALSE
// and VT_EMPTY when there is none, E_NOTIMPL for a direction on the screen.
HRESULT NavigateWindows(HWND hwnd, LONG direction, VARIANT* end) noexcept;
