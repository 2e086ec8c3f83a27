#include "forms/Label.h"

#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

TLabel::TLabel(TForm& owner, const TLabelSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design), caption_(design.caption) {
    MakeWindowsIfDue();
}

void TLabel::MakeWindows() {
    RegisterWindowClass(L"TLabel", nullptr);
    font_.Create(spec_.font, Owner().Dpi());
    CreateOwnWindow(0, L"TLabel", Widen(caption_), WS_GROUP);
    // Measuring realises the font, which a form that is never shown does
    // not need: until its first show the label keeps its designed bounds.
    if (Owner().Visible()) AutoSize(Owner().Dpi());
}

void TLabel::FormShowing() {
    if (!sized_) AutoSize(Owner().Dpi());
}

void TLabel::AutoSize(UINT dpi) {
    const std::wstring text = Widen(caption_);
    RECT r{0, 0, 0, 0};
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    const TBounds b = ScaleBounds(spec_.bounds, dpi);
    SetWindowPos(Handle(), nullptr, b.left, b.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    sized_ = true;
}

void TLabel::ApplyDpi(UINT dpi) {
    font_.Create(spec_.font, dpi);
    if (sized_) {
        AutoSize(dpi);
    } else {
        TControl::ApplyDpi(dpi);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
        case WM_PAINT: Paint(); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Handle());
        default: return DefaultProc(msg, wParam, lParam);
    }
}

void TLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT r;
    GetClientRect(Handle(), &r);
    HBRUSH fill = CreateSolidBrush(ColorToRGB(Owner().Color()));
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    const std::wstring text = Widen(caption_);
    HGDIOBJ oldFont = SelectObject(dc, font_.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(spec_.fontColor));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    SelectObject(dc, oldFont);
    EndPaint(Handle(), &ps);
}
