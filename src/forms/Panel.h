#pragma once

#include "forms/TextControl.h"

struct TPanelSpec {
    int id;
    TBounds bounds;
    const char* caption;
    TAlignment alignment;  // centred vertically in every case
    bool bevelLowered;     // 1-pixel lowered outer bevel
    TColor color;
    TColor fontColor;
    TFontSpec font;
    const char* hint;            // nullptr: none
    const char* name = nullptr;  // for screen readers; nullptr: the hint
};

// A filled rectangle with an optional bevel and one line of text.
class TPanel : public TTextControl {
public:
    TPanel(TForm& owner, const TPanelSpec& design);

    void MakeWindows() override;

private:
    const char* hint_;
};
