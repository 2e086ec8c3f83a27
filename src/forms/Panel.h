#pragma once

#include <windows.h>

#include <string>

#include "forms/Control.h"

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
    void MakeWindows() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    // Fills the whole client area: background, bevel and text.
    void Draw(HDC dc);

    TPanelSpec spec_;
    TFont font_;
    std::string caption_;
    std::wstring text_;  // the caption as drawn
};
