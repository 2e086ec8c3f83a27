#include "forms/Controls.h"

#include <algorithm>

#include "platform/Exception.h"

#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

namespace {

// Marks a child window as one of our controls; system classes have no
// procedure of ours to hold the object.
const wchar_t kControlProperty[] = L"TControl";

// The transparent background of every button picture.
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);
constexpr int kGlyphSize = 16;

// Designed bounds, in 96-dpi pixels, as pixels at dpi.
TBounds ScaleBounds(const TBounds& b, UINT dpi) {
    return {ScaleForDpi(b.left, dpi), ScaleForDpi(b.top, dpi), ScaleForDpi(b.width, dpi),
            ScaleForDpi(b.height, dpi)};
}

void PlaceWindow(HWND hwnd, const TBounds& designed, UINT dpi) {
    const TBounds b = ScaleBounds(designed, dpi);
    SetWindowPos(hwnd, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// ---- TControl

TControl::TControl(TForm& owner, int id, const TBounds& bounds)
    : owner_(owner), id_(id), bounds_(bounds) {
    owner_.AddControl(this);
}

void TControl::CreateWndIfDue() {
    if (owner_.ControlsCreated()) CreateWnd();
}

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
    const TBounds b = ScaleBounds(bounds_, owner_.Dpi());
    CreateHandle(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, b.left, b.top, b.width,
                 b.height, owner_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)));
    SetPropW(Handle(), kControlProperty, this);
}

HWND TControl::CreateItemWindow(const wchar_t* className, const std::wstring& text, DWORD style,
                                int id, const TBounds& bounds) {
    const TBounds b = ScaleBounds(bounds, owner_.Dpi());
    HWND item = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, b.left,
                                b.top, b.width, b.height, owner_.Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(),
                                nullptr);
    if (!item) throw EOutOfResources("ウィンドウを作成できません");
    SetPropW(item, kControlProperty, this);
    return item;
}

void TControl::DestroyItemWindow(HWND& item) noexcept {
    if (!item) return;
    RemovePropW(item, kControlProperty);
    DestroyWindow(item);
    item = nullptr;
}

void TControl::SetHint(const char* hint) {
    if (hint && *hint) owner_.AddHint(Handle(), hint);
}

void TControl::ApplyDpi(UINT dpi) { PlaceWindow(Handle(), bounds_, dpi); }

// ---- TPanel

TPanel::TPanel(TForm& owner, const TPanelSpec& design)
    : TControl(owner, design.id, design.bounds),
      spec_(design),
      caption_(design.caption ? design.caption : "") {
    CreateWndIfDue();
}

void TPanel::CreateWnd() {
    RegisterWindowClass(L"TPanel", nullptr);
    font_.Create(spec_.font, Owner().Dpi());
    CreateControl(0, L"TPanel", Widen(caption_), 0);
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
            shown_ = text ? text : L"";
            caption_ = Narrow(shown_);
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
    DrawTextW(dc, shown_.c_str(), static_cast<int>(shown_.size()), &r, format);
    SelectObject(dc, oldFont);
}

// ---- TBitBtn

TBitBtn::TBitBtn(TForm& owner, const TBitBtnSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design) {
    CreateWndIfDue();
}

void TBitBtn::CreateWnd() {
    // No WM_SETFONT: the button shows no text, and a font it was given
    // would be realised at its first paint only to draw nothing.
    CreateControl(0, WC_BUTTONW, L"", WS_TABSTOP | BS_PUSHBUTTON);
    // Like the label's measuring, the pictures wait for the form's first
    // show: a form that is never shown needs none, and it is start-up work.
    if (Owner().Visible()) LoadGlyphs(Owner().Dpi());
    SetHint(spec_.hint);
}

TBitBtn::~TBitBtn() {
    // The button must be gone before the pictures it draws.
    DestroyControl();
    if (glyphs_) ImageList_Destroy(glyphs_);
}

void TBitBtn::Command(WORD code, HWND) {
    if (code == BN_CLICKED) Fire(OnClick, this);
}

void TBitBtn::ApplyDpi(UINT dpi) {
    TControl::ApplyDpi(dpi);
    LoadGlyphs(dpi);
}

void TBitBtn::FormShowing() {
    if (!glyphs_) LoadGlyphs(Owner().Dpi());
}

void TBitBtn::LoadGlyphs(UINT dpi) {
    // Whole multiples of the picture keep its pixels square and sharp.
    const int factor = static_cast<int>((dpi + kDesignDpi / 2) / kDesignDpi);
    const int size = kGlyphSize * (factor > 0 ? factor : 1);
    auto load = [size](int id) {
        return static_cast<HBITMAP>(
            LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, size, size, 0));
    };
    HBITMAP normal = load(spec_.glyphId);
    HBITMAP gray = load(spec_.grayGlyphId);
    HIMAGELIST list = normal ? ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 6, 0) : nullptr;
    if (list) {
        // One picture per button state (normal, hot, pressed, disabled,
        // defaulted, stylus hot); only the disabled one differs. Masking
        // turns the olive of the bitmap black, so each bitmap is masked
        // once and the other states are copies within the list.
        ImageList_AddMasked(list, normal, kGlyphTransparent);
        const int disabled = gray ? ImageList_AddMasked(list, gray, kGlyphTransparent) : -1;
        ImageList_SetImageCount(list, 6);
        ImageList_Copy(list, 3, list, disabled >= 0 ? disabled : 0, ILCF_MOVE);
        for (int state : {1, 2, 4, 5}) ImageList_Copy(list, state, list, 0, ILCF_MOVE);
        BUTTON_IMAGELIST info{list, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
        SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&info));
        if (glyphs_) ImageList_Destroy(glyphs_);
        glyphs_ = list;
    }
    if (normal) DeleteObject(normal);
    if (gray) DeleteObject(gray);
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(TForm& owner, const TRadioGroupSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design) {
    SetItemIndex(design.itemIndex);
    enabled_ = design.enabled;
    CreateWndIfDue();
}

void TRadioGroup::CreateWnd() {
    const WPARAM font = reinterpret_cast<WPARAM>(Owner().FontHandle());
    CreateControl(0, WC_BUTTONW, Widen(spec_.caption), BS_GROUPBOX | WS_GROUP);
    SendMessageW(Handle(), WM_SETFONT, font, FALSE);
    for (int i = 0; i < spec_.itemCount; ++i) {
        // The first item opens the group that the dialog manager's arrow keys
        // and the auto radio buttons stay within; the next control opens the
        // next group.
        HWND item = CreateItemWindow(WC_BUTTONW, Widen(spec_.items[i]),
                                     BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), spec_.id + 1 + i,
                                     ItemBounds(i));
        items_.push_back(item);
        SendMessageW(item, WM_SETFONT, font, FALSE);
    }
    if (itemIndex_ >= 0) SendMessageW(ItemHandle(itemIndex_), BM_SETCHECK, BST_CHECKED, 0);
    UpdateTabStop();
    if (!enabled_) SetEnabled(false);  // made enabled
}

TRadioGroup::~TRadioGroup() {
    for (HWND& item : items_) DestroyItemWindow(item);
}

TBounds TRadioGroup::ItemBounds(int index) const {
    // Items fill the frame below its caption, column by column, in cells of
    // equal size; a remainder of the height goes half above them.
    const int columns = spec_.columns > 0 ? spec_.columns : 1;
    const int count = spec_.itemCount > 0 ? spec_.itemCount : 1;
    const int rows = (count + columns - 1) / columns;
    const int textHeight = Owner().FontSpec().height;
    const int free = spec_.bounds.height - textHeight - 5;
    const int height = free / rows;
    const int topMargin = textHeight + 1 + (free % rows) / 2;
    const int width = (spec_.bounds.width - 10) / columns;
    return TBounds{spec_.bounds.left + 8 + (index / rows) * width,
                   spec_.bounds.top + topMargin + (index % rows) * height, width, height};
}

void TRadioGroup::SetItemIndex(int32_t index) {
    const int32_t last = ItemCount() - 1;
    if (index < -1) index = -1;
    if (index > last) index = last;
    if (index == itemIndex_) return;
    if (HWND old = ItemHandle(itemIndex_)) SendMessageW(old, BM_SETCHECK, BST_UNCHECKED, 0);
    itemIndex_ = index;
    if (HWND now = ItemHandle(itemIndex_)) SendMessageW(now, BM_SETCHECK, BST_CHECKED, 0);
    UpdateTabStop();
}

void TRadioGroup::UpdateTabStop() {
    // Tab lands on the selected item, or on the first when none is.
    const int stop = itemIndex_ >= 0 ? itemIndex_ : 0;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const LONG_PTR style = GetWindowLongPtrW(ItemHandle(i), GWL_STYLE);
        const LONG_PTR wanted = i == stop ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP};
        if (wanted != style) SetWindowLongPtrW(ItemHandle(i), GWL_STYLE, wanted);
    }
}

void TRadioGroup::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!Handle()) return;  // made so
    EnableWindow(Handle(), enabled);
    for (HWND item : items_) EnableWindow(item, enabled);
}

void TRadioGroup::Command(WORD code, HWND source) {
    if (code != BN_CLICKED) return;
    // A radio button also reports a click when it merely gets the focus
    // unchecked (Tab into a group with nothing selected); only a real click
    // checks it, and only that selects.
    const auto it = std::find(items_.begin(), items_.end(), source);
    if (it == items_.end()) return;
    if (SendMessageW(source, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
    SetItemIndex(static_cast<int32_t>(it - items_.begin()));
}

void TRadioGroup::ApplyDpi(UINT dpi) {
    TControl::ApplyDpi(dpi);
    // The form has built its font anew for the new scale.
    const WPARAM font = reinterpret_cast<WPARAM>(Owner().FontHandle());
    SendMessageW(Handle(), WM_SETFONT, font, TRUE);
    for (int i = 0; i < ItemCount(); ++i) {
        PlaceWindow(ItemHandle(i), ItemBounds(i), dpi);
        SendMessageW(ItemHandle(i), WM_SETFONT, font, TRUE);
    }
}

// ---- TUpDown

TUpDown::TUpDown(TForm& owner, const TUpDownSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design), shown_(0) {
    SetPosition(design.position);
    CreateWndIfDue();
}

void TUpDown::CreateWnd() {
    // No UDS_SETBUDDYINT or UDS_AUTOBUDDY: the form shows the number itself.
    CreateControl(0, UPDOWN_CLASSW, L"", UDS_HORZ | WS_GROUP);
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(spec_.min),
                 static_cast<LPARAM>(spec_.max));
    // The system speeds up a held arrow by default; one entry from 0 s on
    // keeps every step at 1.
    UDACCEL accel{0, 1};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    SendMessageW(Handle(), UDM_SETPOS32, 0, shown_);
}

int16_t TUpDown::Position() const {
    if (!Handle()) return shown_;
    return static_cast<int16_t>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(int16_t position) {
    shown_ = std::clamp(position, spec_.min, spec_.max);
    if (Handle()) SendMessageW(Handle(), UDM_SETPOS32, 0, shown_);
}

void TUpDown::Scroll(WORD code) {
    // Each step the system has made arrives as SB_THUMBPOSITION; at either
    // end of the range the position stays and nothing is run.
    if (code != SB_THUMBPOSITION) return;
    const int16_t now = Position();
    if (now == shown_) return;
    const TUDBtnType button = now > shown_ ? TUDBtnType::btNext : TUDBtnType::btPrev;
    shown_ = now;
    Fire(OnClick, this, button);
}

// ---- TLabel

TLabel::TLabel(TForm& owner, const TLabelSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design), caption_(design.caption) {
    CreateWndIfDue();
}

void TLabel::CreateWnd() {
    RegisterWindowClass(L"TLabel", nullptr);
    font_.Create(spec_.font, Owner().Dpi());
    CreateControl(0, L"TLabel", Widen(caption_), WS_GROUP);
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
