#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "forms/Control.h"

enum class TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

struct TUpDownSpec {
    int id;
    TBounds bounds;
    int16_t min, max, position;
    const char* name;  // for screen readers
};

// The system's up-down with its two arrows side by side (left decreases,
// right increases), no buddy, no wrap, steps of 1 without acceleration.
class TUpDown : public TControl {
public:
    TUpDown(TForm& owner, const TUpDownSpec& design);

    HWND Handle() const override { return window_.get(); }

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
    void MakeWindows() override;

private:
    TUpDownSpec spec_;
    // The position before the user's step; before the window is made, the
    // position itself.
    int16_t lastPosition_;
    UniqueWindow window_;
};
