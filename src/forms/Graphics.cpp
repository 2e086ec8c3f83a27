#include "forms/Graphics.h"

#include <algorithm>
#include <string>

#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

COLORREF ColorToRGB(TColor color) {
    if (color & kSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}

UniqueFont MakeFont(const TFontSpec& design, UINT dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -ScaleForDpi(design.height, dpi);  // negative: character height
    lf.lfWeight = design.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Widen(design.face);
    face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    return UniqueFont(CreateFontIndirectW(&lf));
}
