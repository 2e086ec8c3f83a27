// Per-monitor DPI: layouts are written for 96 dpi and scaled here.
#pragma once

#include <windows.h>

#include "forms/Graphics.h"
#include "platform/win/Handles.h"

constexpr UINT kDesignDpi = 96;

// Windows scales from 100 % to 500 %: no screen has a DPI outside these, and
// below them the figures would shrink past reading.
constexpr UINT kMinDpi = kDesignDpi;
constexpr UINT kMaxDpi = 5 * kDesignDpi;
constexpr bool IsScreenDpi(UINT dpi) { return dpi >= kMinDpi && dpi <= kMaxDpi; }

// The window's DPI; where the system cannot tell per window (Windows 7),
// the screen's.
UINT DpiForWindow(HWND hwnd);

inline int ScaleForDpi(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// Designed bounds, in 96-dpi pixels, as pixels at dpi.
TBounds ScaleBounds(const TBounds& designed, UINT dpi);

// Moves and sizes a child window to its designed bounds scaled for dpi.
void PlaceWindow(HWND hwnd, const TBounds& designed, UINT dpi);
// Moves a child window to its designed left and top scaled for dpi, with a
// size already in pixels at dpi (the measure of a text).
void PlaceWindow(HWND hwnd, const TBounds& designed, SIZE size, UINT dpi);

// The font for dpi; none if the system refuses it.
UniqueFont MakeFont(const TFontSpec& design, UINT dpi);

// The window size that gives the client size at dpi.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
