#pragma once

#include "forms/TextControl.h"

struct TLabelSpec {
    int id;
    TBounds bounds;  // left and top; the size follows the text
    const char* caption;
    TColor fontColor;
    TFontSpec font;
    int endsBy = 0;  // the left of the next control on its row; 0: none
};

// One line of text on the form's background, sized to its text, and cut
// short of the next control on its row.
class TLabel : public TTextControl {
public:
    TLabel(TForm& owner, const TLabelSpec& design);
};
