#pragma once

#include "forms/TextControl.h"

struct TLabelSpec {
    int id;
    TBounds bounds;  // left and top; the size follows the text
    const char* caption;
    TColor fontColor;
    TFontSpec font;
};

// One line of text on the form's background, sized to its text.
class TLabel : public TTextControl {
public:
    TLabel(TForm& owner, const TLabelSpec& design);
};
