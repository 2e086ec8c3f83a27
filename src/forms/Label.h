#pragma once

#include <windows.h>

#include <string>

#include "forms/Control.h"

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
    void MakeWindows() override;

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
