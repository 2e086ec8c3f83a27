#pragma once

#include <windows.h>

#include <string>

#include "forms/Accessible.h"
#include "forms/Control.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// How a text control draws itself.
struct TTextLook {
    const wchar_t* className;  // a class of ours, one per kind of control
    DWORD style;               // besides WS_CHILD and WS_VISIBLE
    TColor color;              // fills the whole window
    bool bevelLowered;         // 1-pixel lowered outer bevel
    TAlignment alignment;
    // Sized to its text at its designed left and top, the text at the top;
    // otherwise the designed bounds, the text centred vertically.
    bool autoSize;
    TColor fontColor;
    TFontSpec font;
    // Sized to its text, the window still ends here, in design pixels: at the
    // left of the next control on its row, which a wider font than designed
    // would otherwise cover (0: nowhere).
    int endsBy = 0;
};

// One line of text that we paint ourselves: the panel and the label. The
// window text is the text shown; every change of it, ours or another
// program's, is drawn. The text is cut off at the window's edges;
// right-aligned text that is too wide loses its left end.
class TTextControl : public TControl {
public:
    HWND Handle() const override { return surface_.Handle(); }
    const std::string& Caption() const { return caption_; }
    // Repaints only when the text changes.
    void SetCaption(const std::string& caption);

    void ApplyDpi(UINT dpi) override;
    void MakeWindows() override;

protected:
    TTextControl(TForm& owner, int id, const TBounds& bounds, const char* caption,
                 const TTextLook& look, TAccessibility accessibility);

private:
    // The window, of a class of ours: its messages come to WndProc below.
    class Surface final : public TWindow {
    public:
        explicit Surface(TTextControl& control) : control_(control) {}
        void Create(const std::wstring& text);
        LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) {
            return DefaultProc(msg, wParam, lParam);
        }

    protected:
        LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            return control_.WndProc(msg, wParam, lParam);
        }

    private:
        TTextControl& control_;
    };

    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window's text is now text; shown: set on a window that exists
    // (WM_SETTEXT), so the change is announced and drawn.
    void TextSet(const wchar_t* text, bool shown);
    HFONT Font() const;
    void AutoSize(UINT dpi);
    void Paint();
    // Fills the whole client area: background, bevel and text.
    void Draw(HDC dc);

    TTextLook look_;
    TAccessibility accessibility_;
    UniqueFont font_;
    std::string caption_;
    std::wstring text_;       // the caption as drawn
    Surface surface_{*this};  // last: it goes before the font it draws with
};
