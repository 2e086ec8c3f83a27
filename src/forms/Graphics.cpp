#include "forms/Graphics.h"

COLORREF ColorToRGB(TColor color) {
    if (color & kSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}
