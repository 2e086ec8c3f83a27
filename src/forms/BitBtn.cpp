#include "forms/BitBtn.h"

#include "forms/ControlSubclass.h"
#include "forms/Dpi.h"
#include "platform/ShiftJis.h"

namespace {

// The transparent background of every button picture.
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);
constexpr int kGlyphSize = 16;

// The default-button frame promises that Enter presses the button. Enter
// presses only the focused, enabled push button, so the frame goes when the
// focus leaves or the button is disabled (also by another program, which
// leaves the focus where it was). Only the dialog manager's Tab gives it.
void KeepDefaultFrameTrue(HWND button, UINT msg) noexcept {
    if (msg != WM_KILLFOCUS && msg != WM_ENABLE) return;
    const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_DEFPUSHBUTTON) return;
    if (GetFocus() == button && IsWindowEnabled(button)) return;
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

}  // namespace

TBitBtn::TBitBtn(TForm& owner, const TBitBtnSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design) {}

void TBitBtn::MakeWindows() {
    // No WM_SETFONT: the button shows no text, and a font it was given
    // would be realised at its first paint only to draw nothing.
    button_ = CreateOwnWindow(WC_BUTTONW, L"", WS_TABSTOP | BS_PUSHBUTTON);
    // With no text, the hint is all a screen reader can say of it.
    MakeAccessible(Handle(), {ROLE_SYSTEM_PUSHBUTTON, Widen(spec_.hint ? spec_.hint : "")},
                   KeepDefaultFrameTrue);
    LoadGlyphs(Owner().Dpi());
    SetHint(spec_.hint);
}

void TBitBtn::Command(WORD code, HWND) {
    // Every press comes here, however made (a key, BM_CLICK, another
    // program's WM_COMMAND): a disabled button does nothing.
    if (code == BN_CLICKED && IsWindowEnabled(Handle())) Fire(OnClick, this);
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
        return UniqueBitmap(static_cast<HBITMAP>(
            LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, size, size, 0)));
    };
    const UniqueBitmap normal = load(spec_.glyphId);
    const UniqueBitmap gray = load(spec_.grayGlyphId);
    UniqueImageList list(normal ? ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 6, 0)
                                : nullptr);
    if (list) {
        // One picture per button state (normal, hot, pressed, disabled,
        // defaulted, stylus hot); only the disabled one differs. Masking
        // turns the olive of the bitmap black, so each bitmap is masked
        // once and the other states are copies within the list.
        HIMAGELIST l = list.get();
        ImageList_AddMasked(l, normal.get(), kGlyphTransparent);
        const int disabled = gray ? ImageList_AddMasked(l, gray.get(), kGlyphTransparent) : -1;
        ImageList_SetImageCount(l, 6);
        ImageList_Copy(l, 3, l, disabled >= 0 ? disabled : 0, ILCF_MOVE);
        for (int state : {1, 2, 4, 5}) ImageList_Copy(l, state, l, 0, ILCF_MOVE);
        BUTTON_IMAGELIST info{l, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
        SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&info));
        // The button now draws the new list: the old one can go.
        glyphs_ = std::move(list);
    }
}
