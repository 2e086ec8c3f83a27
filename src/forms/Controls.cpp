#include "forms/Controls.h"

#include "forms/Dpi.h"
#include "forms/Text.h"

namespace {

// Marks a child window as one of our controls; system classes have no
// procedure of ours to hold the object.
const wchar_t kControlProperty[] = L"Komorebi.TControl";

// The transparent background of every button picture.
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);
constexpr int kGlyphSize = 16;

}  // namespace

// ---- TControl

TControl::TControl(TForm& owner, int id, const TBounds& bounds)
    : owner_(owner), id_(id), bounds_(bounds) {}

TControl::~TControl() { DestroyControl(); }

void TControl::DestroyControl() noexcept {
    owner_.RemoveControl(this);
    if (Handle()) RemovePropW(Handle(), kControlProperty);
    DestroyHandle();
}

TControl* TControl::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    return static_cast<TControl*>(GetPropW(hwnd, kControlProperty));
}

void TControl::CreateControl(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                             DWORD style) {
    const UINT dpi = owner_.Dpi();
    CreateHandle(exStyle, className, text, WS_CHILD | WS_VISIBLE | style,
                 ScaleForDpi(bounds_.left, dpi), ScaleForDpi(bounds_.top, dpi),
                 ScaleForDpi(bounds_.width, dpi), ScaleForDpi(bounds_.height, dpi),
                 owner_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)));
    SetPropW(Handle(), kControlProperty, this);
    owner_.AddControl(this);
}

void TControl::SetHint(const char* hint) {
    if (hint && *hint) owner_.AddHint(Handle(), hint);
}

void TControl::ApplyDpi(UINT dpi) {
    SetWindowPos(Handle(), nullptr, ScaleForDpi(bounds_.left, dpi), ScaleForDpi(bounds_.top, dpi),
                 ScaleForDpi(bounds_.width, dpi), ScaleForDpi(bounds_.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TPanel

TPanel::TPanel(TForm& owner, const TPanelSpec& spec)
    : TControl(owner, spec.id, spec.bounds), spec_(spec) {
    RegisterWindowClass(L"TPanel", nullptr);
    font_.Create(spec.font, owner.Dpi());
    CreateControl(0, L"TPanel", Widen(spec.caption ? spec.caption : ""), 0);
    SetHint(spec.hint);
}

void TPanel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    SetWindowTextW(Handle(), Widen(caption).c_str());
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
        shown_ = text ? text : L"";
        caption_ = Narrow(shown_);
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills everything
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return DefaultProc(msg, wParam, lParam);
    }
}

void TPanel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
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
    DrawTextW(dc, shown_.c_str(), static_cast<int>(shown_.size()), &r, format);
    SelectObject(dc, oldFont);
    EndPaint(Handle(), &ps);
}

// ---- TBitBtn

TBitBtn::TBitBtn(TForm& owner, const TBitBtnSpec& spec)
    : TControl(owner, spec.id, spec.bounds), spec_(spec) {
    CreateControl(0, WC_BUTTONW, L"", WS_TABSTOP | BS_PUSHBUTTON);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(owner.FontHandle()), FALSE);
    LoadGlyphs(owner.Dpi());
    SetHint(spec.hint);
}

TBitBtn::~TBitBtn() {
    // The button must be gone before the pictures it draws.
    DestroyControl();
    if (glyphs_) ImageList_Destroy(glyphs_);
}

void TBitBtn::Command(WORD code) {
    if (code == BN_CLICKED) Fire(OnClick, this);
}

void TBitBtn::ApplyDpi(UINT dpi) {
    TControl::ApplyDpi(dpi);
    LoadGlyphs(dpi);
}

void TBitBtn::LoadGlyphs(UINT dpi) {
    // Whole multiples of the picture keep its pixels square and sharp.
    const int factor = static_cast<int>((dpi + kDesignDpi / 2) / kDesignDpi);
    const int size = kGlyphSize * (factor > 0 ? factor : 1);
    auto load = [size](int id) {
        return static_cast<HBITMAP>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(id),
                                               IMAGE_BITMAP, size, size, 0));
    };
    HBITMAP normal = load(spec_.glyphId);
    HBITMAP gray = load(spec_.grayGlyphId);
    HIMAGELIST list = normal ? ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 6, 0) : nullptr;
    if (list) {
        // One picture per button state (normal, hot, pressed, disabled,
        // defaulted, stylus hot); only the disabled one differs.
        for (int state = 0; state < 6; ++state) {
            ImageList_AddMasked(list, state == 3 && gray ? gray : normal, kGlyphTransparent);
        }
        BUTTON_IMAGELIST info{list, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
        SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&info));
        if (glyphs_) ImageList_Destroy(glyphs_);
        glyphs_ = list;
    }
    if (normal) DeleteObject(normal);
    if (gray) DeleteObject(gray);
}
