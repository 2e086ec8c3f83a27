// The controls of our forms: each a real child window whose window text is
// what it shows, made with the control or, for a form that waits, at the
// form's first show. The form hands WM_COMMAND and WM_NOTIFY back to the
// control that raised them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Window.h"

class TControl : public TWindow {
public:
    ~TControl() override;

    // The control object of a child window, if the window is one of ours.
    static TControl* FromHandle(HWND hwnd);

    // source: the window that raised it (a control may have several).
    virtual void Command(WORD /*code*/, HWND /*source*/) {}
    virtual LRESULT Notify(const NMHDR* /*header*/) { return 0; }
    // WM_HSCROLL / WM_VSCROLL from the control.
    virtual void Scroll(WORD /*code*/) {}
    // Places the control's window at its bounds scaled for dpi.
    virtual void ApplyDpi(UINT dpi);
    // The form is about to reach the screen (from hidden).
    virtual void FormShowing() {}
    // Makes the control's windows and shows in them what it was set to.
    virtual void CreateWnd() = 0;

protected:
    TControl(TForm& owner, int id, const TBounds& bounds);
    // Ends a control's constructor: the window now, or when the form makes
    // its controls.
    void CreateWndIfDue();
    void CreateControl(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                       DWORD style);
    void SetHint(const char* hint);
    // Further windows of the same control (a radio group's items): their
    // WM_COMMAND reaches this object too.
    HWND CreateItemWindow(const wchar_t* className, const std::wstring& text, DWORD style, int id,
                          const TBounds& bounds);
    // Forgets the control, then destroys its window; safe to call twice.
    void DestroyControl() noexcept;
    static void DestroyItemWindow(HWND& item) noexcept;
    TForm& Owner() const { return owner_; }

private:
    TForm& owner_;
    int id_;
    TBounds bounds_;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TPanelSpec {
    int id;
    TBounds bounds;
    const char* caption;
    TAlignment alignment;  // centred vertically in every case
    bool bevelLowered;     // 1-pixel lowered outer bevel
    TColor color;
    TColor fontColor;
    TFontSpec font;
    const char* hint;  // nullptr: none
};

// A filled rectangle with an optional bevel and one line of text. The text
// is cut off at the panel's edges; right-aligned text that is too wide loses
// its left end.
class TPanel : public TControl {
public:
    TPanel(TForm& owner, const TPanelSpec& design);

    const std::string& Caption() const { return caption_; }
    // Repaints only when the text changes.
    void SetCaption(const std::string& caption);

    void ApplyDpi(UINT dpi) override;
    void CreateWnd() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    // Fills the whole client area: background, bevel and text.
    void Draw(HDC dc);

    TPanelSpec spec_;
    TFont font_;
    std::string caption_;
    std::wstring shown_;
};

struct TBitBtnSpec {
    int id;
    TBounds bounds;
    int glyphId;      // 16 x 16 bitmap, olive background transparent
    int grayGlyphId;  // its greyed copy, for the disabled state
    const char* hint;
};

// A push button without text and with a centred picture, loaded when its
// form is first shown.
class TBitBtn : public TControl {
public:
    TBitBtn(TForm& owner, const TBitBtnSpec& design);
    ~TBitBtn() override;

    TNotifyEvent OnClick;

    void Command(WORD code, HWND source) override;
    void ApplyDpi(UINT dpi) override;
    void FormShowing() override;
    void CreateWnd() override;

private:
    void LoadGlyphs(UINT dpi);

    TBitBtnSpec spec_;
    HIMAGELIST glyphs_ = nullptr;
};

struct TRadioGroupSpec {
    int id;  // the group's frame; its items take the ids after it
    TBounds bounds;
    const char* caption;
    int columns;
    const char* const* items;
    int itemCount;
    int itemIndex;  // selected as designed, -1: none
    bool enabled;
};

// A captioned frame around radio buttons laid out in columns. The frame and
// the items are siblings on the form, as in a dialog template, so the dialog
// manager's Tab and arrow keys work without nested containers. The frame
// and the items use the form's font.
class TRadioGroup : public TControl {
public:
    TRadioGroup(TForm& owner, const TRadioGroupSpec& design);
    ~TRadioGroup() override;

    // -1: no item selected.
    int32_t ItemIndex() const { return itemIndex_; }
    // Below -1 gives -1, the item count or more gives the last item; the
    // value it already has changes nothing.
    void SetItemIndex(int32_t index);
    int ItemCount() const { return spec_.itemCount; }
    // nullptr until the group's windows are made.
    HWND ItemHandle(int index) const {
        return static_cast<std::size_t>(index) < items_.size()
                   ? items_[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    bool Enabled() const { return enabled_; }
    // Disabled, the frame and the items are drawn greyed and take no input.
    void SetEnabled(bool enabled);

    void Command(WORD code, HWND source) override;
    void ApplyDpi(UINT dpi) override;
    void CreateWnd() override;

private:
    TBounds ItemBounds(int index) const;
    void UpdateTabStop();

    TRadioGroupSpec spec_;
    std::vector<HWND> items_;
    int32_t itemIndex_ = -1;
    bool enabled_ = true;
};

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

struct TUpDownSpec {
    int id;
    TBounds bounds;
    int16_t min, max, position;
};

// The system's up-down with its two arrows side by side (left decreases,
// right increases), no buddy, no wrap, steps of 1 without acceleration.
class TUpDown : public TControl {
public:
    TUpDown(TForm& owner, const TUpDownSpec& design);

    // Runs after each step by the user that changed the position; Position()
    // is the new one by then. A step at either end of the range runs nothing.
    TUDClickEvent OnClick;

    int16_t Position() const;
    // A position outside Min..Max is taken to the nearer end, as the
    // system's up-down does with UDM_SETPOS32.
    void SetPosition(int16_t position);
    int16_t Min() const { return spec_.min; }
    int16_t Max() const { return spec_.max; }

    void Scroll(WORD code) override;
    void CreateWnd() override;

private:
    TUpDownSpec spec_;
    // The position before the user's step; before the window is made, the
    // position itself.
    int16_t shown_;
};

struct TLabelSpec {
    int id;
    TBounds bounds;  // left and top; the size follows the text
    const char* caption;
    TColor fontColor;
    TFontSpec font;
};

// One line of text on the form's background, sized to its text once its
// form has been shown (before that it has its designed bounds).
class TLabel : public TControl {
public:
    TLabel(TForm& owner, const TLabelSpec& design);

    const std::string& Caption() const { return caption_; }
    void ApplyDpi(UINT dpi) override;
    void FormShowing() override;
    void CreateWnd() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void AutoSize(UINT dpi);
    void Paint();

    TLabelSpec spec_;
    TFont font_;
    std::string caption_;
    bool sized_ = false;
};
