// The controls of our forms: each a real child window whose window text is
// what it shows. The form hands WM_COMMAND and WM_NOTIFY back to the control
// that raised them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Window.h"

class TControl : public TWindow {
public:
    ~TControl() override;

    // The control object of a child window, if the window is one of ours.
    static TControl* FromHandle(HWND hwnd);

    virtual void Command(WORD /*code*/) {}
    virtual LRESULT Notify(const NMHDR* /*header*/) { return 0; }
    // Places the control at its bounds scaled for dpi.
    virtual void ApplyDpi(UINT dpi);

protected:
    TControl(TForm& owner, int id, const TBounds& bounds);
    void CreateControl(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                       DWORD style);
    void SetHint(const char* hint);
    // Forgets the control, then destroys its window; safe to call twice.
    void DestroyControl() noexcept;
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
    const char* hint;      // nullptr: none
};

// A filled rectangle with an optional bevel and one line of text. The text
// is cut off at the panel's edges; right-aligned text that is too wide loses
// its left end.
class TPanel : public TControl {
public:
    TPanel(TForm& owner, const TPanelSpec& spec);

    const std::string& Caption() const { return caption_; }
    // Repaints only when the text changes.
    void SetCaption(const std::string& caption);

    void ApplyDpi(UINT dpi) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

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

// A push button without text and with a centred picture.
class TBitBtn : public TControl {
public:
    TBitBtn(TForm& owner, const TBitBtnSpec& spec);
    ~TBitBtn() override;

    TNotifyEvent OnClick;

    void Command(WORD code) override;
    void ApplyDpi(UINT dpi) override;

private:
    void LoadGlyphs(UINT dpi);

    TBitBtnSpec spec_;
    HIMAGELIST glyphs_ = nullptr;
};
