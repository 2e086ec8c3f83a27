// Colours, rectangles and fonts as the forms describe them.
#pragma once

#include <windows.h>

#include "platform/win/Handles.h"

// A colour: an RGB value, or a system colour (the flag plus its index).
using TColor = DWORD;
constexpr TColor kSystemColor = 0xFF000000;
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clBtnFace = kSystemColor | COLOR_BTNFACE;
constexpr TColor clWindowText = kSystemColor | COLOR_WINDOWTEXT;
// No colour at all: what has it paints itself.
constexpr TColor clNone = 0x1FFFFFFF;

COLORREF ColorToRGB(TColor color);

// Left, top, width and height in 96-dpi pixels.
struct TBounds {
    int left, top, width, height;
};

// A font by face name (Shift_JIS) in the Shift_JIS character set; the height
// is the character height in 96-dpi pixels.
struct TFontSpec {
    const char* face;
    int height;
    bool bold;
};
