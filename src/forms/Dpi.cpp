#include "forms/Dpi.h"

#include <algorithm>
#include <string>

#include "platform/ShiftJis.h"

namespace {

// Loaded by name: Windows 7 has neither function.
template <class Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    FARPROC proc = user32 ? GetProcAddress(user32, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

UINT ScreenDpi() {
    WindowDC screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT DpiForWindow(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn getDpiForWindow = User32Function<Fn>("GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
    }
    return ScreenDpi();
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
    using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const Fn adjustForDpi = User32Function<Fn>("AdjustWindowRectExForDpi");
    RECT r{0, 0, ScaleForDpi(clientWidth, dpi), ScaleForDpi(clientHeight, dpi)};
    if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    }
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TBounds ScaleBounds(const TBounds& designed, UINT dpi) {
    return {ScaleForDpi(designed.left, dpi), ScaleForDpi(designed.top, dpi),
            ScaleForDpi(designed.width, dpi), ScaleForDpi(designed.height, dpi)};
}

void PlaceWindow(HWND hwnd, const TBounds& designed, UINT dpi) {
    PlaceWindow(hwnd, designed,
                SIZE{ScaleForDpi(designed.width, dpi), ScaleForDpi(designed.height, dpi)}, dpi);
}

void PlaceWindow(HWND hwnd, const TBounds& designed, SIZE size, UINT dpi) {
    SetWindowPos(hwnd, nullptr, ScaleForDpi(designed.left, dpi), ScaleForDpi(designed.top, dpi),
                 size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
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
