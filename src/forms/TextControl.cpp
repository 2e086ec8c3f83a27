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
    font_ = MakeFont(look_.font, Owner().Dpi());
    surface_.Create(Widen(caption_));
    if (look_.autoSize) AutoSize(Owner().Dpi());
}

void TTextControl::Surface::Create(const std::wstring& text) {
    const TTextLook& look = control_.look_;
    RegisterWindowClass(look.className);
    const TBounds b = ScaleBounds(control_.Bounds(), control_.Owner().Dpi());
    CreateHandle(0, look.className, text, WS_CHILD | WS_VISIBLE | look.style, b.left, b.top,
                 b.width, b.height, control_.Owner().Handle(),
                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_.Id())));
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
    // A font the system refuses keeps the old one rather than none.
    if (UniqueFont font = MakeFont(look_.font, dpi)) font_ = std::move(font);
    if (look_.autoSize) {
        AutoSize(dpi);
    } else {
        TControl::ApplyDpi(dpi);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

HFONT TTextControl::Font() const { return font_ ? font_.get() : Owner().FontHandle(); }

void TTextControl::AutoSize(UINT dpi) {
    RECT r{0, 0, 0, 0};
    {
        WindowDC dc(Handle());
        SelectedObject font(dc.get(), Font());
        DrawTextW(dc.get(), text_.c_str(), static_cast<int>(text_.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    LONG width = r.right - r.left;
    if (look_.endsBy > 0) {
        const LONG room = ScaleForDpi(look_.endsBy, dpi) - ScaleForDpi(Bounds().left, dpi);
        if (width > room) width = room > 0 ? room : 0;
    }
    PlaceWindow(Handle(), Bounds(), SIZE{width, r.bottom - r.top}, dpi);
}

LRESULT TTextControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Every change of the text, ours or another program's, comes here.
        case WM_NCCREATE: {
            const LRESULT result = surface_.Default(msg, wParam, lParam);
            TextSet(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName, false);
            return result;
        }
        case WM_SETTEXT: {
            const LRESULT result = surface_.Default(msg, wParam, lParam);
            TextSet(reinterpret_cast<const wchar_t*>(lParam), true);
            return result;
        }
        case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
        case WM_PAINT: Paint(); return 0;
        // Drawn into a DC of the caller's, as the system's controls are.
        case WM_PRINTCLIENT: Draw(reinterpret_cast<HDC>(wParam)); return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_.get());
        case WM_GETOBJECT:
            if (const LRESULT object = AccessibleObject(Handle(), wParam, lParam, accessibility_)) {
                return object;
            }
            return surface_.Default(msg, wParam, lParam);
        default: return surface_.Default(msg, wParam, lParam);
    }
}

void TTextControl::TextSet(const wchar_t* text, bool shown) {
    const bool changed = text_ != (text ? text : L"");
    text_ = text ? text : L"";
    caption_ = Narrow(text_);
    if (shown) {
        // Screen readers follow a text that shows a value, and hear it only
        // when it changes: the steady tick raises nothing. A figure is both
        // the value and part of the name (AccessibleWindow.cpp).
        if (changed) {
            if (accessibility_.value == TAccValue::Text) {
                NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
            }
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
        }
        if (look_.autoSize) AutoSize(Owner().Dpi());
        // Under Wine an invalidation and the WM_PAINT it brings are each a
        // round trip to the server; drawing the new text at once, as the
        // system's static does, is what a refresh costs. An update region
        // left by an exposure still gets its WM_PAINT, which draws the same.
        if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) && IsWindowVisible(Handle())) {
            if (WindowDC dc(Handle()); dc) {
                Draw(dc.get());
                return;
            }
        }
    }
    InvalidateRect(Handle(), nullptr, FALSE);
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
    FillRect(dc, &r, UniqueBrush(CreateSolidBrush(ColorToRGB(look_.color))).get());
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
    SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(look_.fontColor));
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, format);
}
