#include "forms/TextControl.h"

#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

TTextControl::TTextControl(TForm& owner, int id, const TBounds& bounds, const char* caption,
                           const TTextLook& look, TAccessibility accessibility)
    : TControl(owner, id, bounds),
      look_(look),
      accessibility_(std::move(accessibility)),
      caption_(caption ? caption : "") {}

void TTextControl::MakeWindows() {
    RegisterWindowClass(look_.className, nullptr);
    font_.Create(look_.font, Owner().Dpi());
    CreateOwnWindow(0, look_.className, Widen(caption_), look_.style);
    MakeAccessible(Handle(), accessibility_);
    if (look_.autoSize) AutoSize(Owner().Dpi());
}

void TTextControl::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    if (Handle()) {
        SetWindowTextW(Handle(), Widen(caption).c_str());  // WM_SETTEXT keeps caption_
    } else {
        caption_ = caption;  // the window is made with it
    }
}

void TTextControl::ApplyDpi(UINT dpi) {
    font_.Create(look_.font, dpi);
    if (look_.autoSize) {
        AutoSize(dpi);
    } else {
        TControl::ApplyDpi(dpi);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

HFONT TTextControl::Font() const { return font_.Handle() ? font_.Handle() : Owner().FontHandle(); }

void TTextControl::AutoSize(UINT dpi) {
    RECT r{0, 0, 0, 0};
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, Font());
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    PlaceWindow(Handle(), Bounds(), SIZE{r.right - r.left, r.bottom - r.top}, dpi);
}

LRESULT TTextControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
        case WM_SETTEXT: {
            // Every change of the text, ours or another program's, comes here.
            const LRESULT result = DefaultProc(msg, wParam, lParam);
            const wchar_t* text = msg == WM_SETTEXT
                                      ? reinterpret_cast<const wchar_t*>(lParam)
                                      : reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName;
            const bool changed = text_ != (text ? text : L"");
            text_ = text ? text : L"";
            caption_ = Narrow(text_);
            // Screen readers follow a text that shows a value, and hear it
            // only when it changes: the steady tick raises nothing.
            if (msg == WM_SETTEXT && changed) {
                NotifyWinEvent(accessibility_.value == TAccValue::Text ? EVENT_OBJECT_VALUECHANGE
                                                                       : EVENT_OBJECT_NAMECHANGE,
                               Handle(), OBJID_CLIENT, CHILDID_SELF);
            }
            if (msg == WM_SETTEXT && look_.autoSize) AutoSize(Owner().Dpi());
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

void TTextControl::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    Draw(dc);
    EndPaint(Handle(), &ps);
}

void TTextControl::Draw(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    HBRUSH fill = CreateSolidBrush(ColorToRGB(look_.color));
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    if (look_.bevelLowered) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    UINT format = DT_SINGLELINE | DT_NOPREFIX | (look_.autoSize ? DT_TOP : DT_VCENTER);
    switch (look_.alignment) {
        case TAlignment::taLeftJustify: format |= DT_LEFT; break;
        case TAlignment::taRightJustify: format |= DT_RIGHT; break;
        case TAlignment::taCenter: format |= DT_CENTER; break;
    }
    HGDIOBJ oldFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(look_.fontColor));
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, format);
    SelectObject(dc, oldFont);
}
