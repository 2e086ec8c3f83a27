#pragma once

#include <windows.h>
#include <commctrl.h>

#include "forms/Control.h"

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
    TBitBtn(TForm& owner, const TBitBtnSpec& design);

    HWND Handle() const override { return button_.get(); }
    TNotifyEvent OnClick;

    void Command(WORD code, HWND source) override;
    void ApplyDpi(UINT dpi) override;
    void MakeWindows() override;

private:
    void LoadGlyphs(UINT dpi);

    TBitBtnSpec spec_;
    UniqueImageList glyphs_;
    UniqueWindow button_;  // last: it goes before the pictures it draws
};
