#include "forms/Panel.h"

#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

TPanel::TPanel(TForm& owner, const TPanelSpec& design)
    : TControl(owner, design.id, design.bounds),
      spec_(design),
      caption_(design.caption ? design.caption : "") {
    MakeWindowsIfDue();
}

void TPanel::MakeWindows() {
    RegisterWindowClass(L"TPanel", nullptr);
    font_.Create(spec_.font, Owner().Dpi());
    CreateOwnWindow(0, L"TPanel", Widen(caption_), 0);
    SetHint(spec_.hint);
}

void TPanel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    if (Handle()) {
        SetWindowTextW(Handle(), Widen(caption).c_str());  // WM_SETTEXT keeps caption_
    } else {
        caption_ = caption;  // the window is made with it
    }
}

void TPanel::ApplyDpi(UINT dpi) {
    font_.Create(spec_.font, dpi);
    TControl::ApplyDpi(dpi);
    InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TPanel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
        case WM_SETTEXT: {
            // Every change of the text, ours or another program's, comes here.
            const LRESULT result = DefaultProc(msg, wParam, lParam);
            const wchar_t* text = msg == WM_SETTEXT
                                      ? reinterpret_cast<const wchar_t*>(lParam)
                                      : reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName;
            text_ = text ? text : L"";
            caption_ = Narrow(text_);
            // Under Wine an invalidation and the WM_PAINT it brings are each a
            // round trip to the server; drawing the new text at once, as the
            // system's static does, is what a refresh costs. An update region
            // left by an exposure still gets its WM_PAINT, which draws the same.
            if (msg == WM_SETTEXT && (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) &&
                IsWindowVisible(Handle())) {
                if (HDC dc = GetDC(Handle())) {
                    Draw(dc);
                    ReleaseDC(Handle(), dc);
                    return result;
                }
            }
            InvalidateRect(Handle(), nullptr, FALSE);
            return result;
        }
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
        case WM_PAINT: Paint(); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.Handle());
        default: return DefaultProc(msg, wParam, lParam);
    }
}

void TPanel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    Draw(dc);
    EndPaint(Handle(), &ps);
}

void TPanel::Draw(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    HBRUSH fill = CreateSolidBrush(ColorToRGB(spec_.color));
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    if (spec_.bevelLowered) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    switch (spec_.alignment) {
        case TAlignment::taLeftJustify: format |= DT_LEFT; break;
        case TAlignment::taRightJustify: format |= DT_RIGHT; break;
        case TAlignment::taCenter: format |= DT_CENTER; break;
    }
    HGDIOBJ oldFont = SelectObject(dc, font_.Handle() ? font_.Handle() : Owner().FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(spec_.fontColor));
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, format);
    SelectObject(dc, oldFont);
}
