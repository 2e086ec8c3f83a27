// What a form asks of the controls on it. TControl answers; the form knows
// no more of its controls than this, and hands each notification that one
// of their windows sends it back to the control that raised it.
#pragma once

#include <windows.h>

#include <vector>

class TChild {
public:
    // The control's own window, nullptr until its windows are made.
    virtual HWND Handle() const = 0;
    // Whether hwnd is one of the control's windows.
    virtual bool Owns(HWND hwnd) const = 0;
    // Makes everything the control shows at the form's DPI, wholly or not at
    // all.
    virtual void MakeWindows() = 0;
    // Places the control's windows, and makes what they draw anew, for dpi.
    virtual void ApplyDpi(UINT dpi) = 0;

    // The notifications; source: the window that raised it (a control may
    // have several).
    virtual void Command(WORD /*code*/, HWND /*source*/) {}
    virtual LRESULT Notify(const NMHDR* /*header*/) { return 0; }
    // WM_HSCROLL / WM_VSCROLL from the control.
    virtual void Scroll(WORD /*code*/) {}
    // WM_CTLCOLOR*: the brush to fill the window with, nullptr for the
    // system's.
    virtual HBRUSH CtlColor(HDC /*dc*/) { return nullptr; }
    // WM_DRAWITEM for an owner-drawn window of the control; false: not drawn.
    virtual bool DrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

protected:
    ~TChild() = default;
};

// Hands a notification that a window of one of the children sent to their
// form back to the child that owns that window. True, with the result to
// return, when one took it; false for any other message.
bool ReflectToChild(const std::vector<TChild*>& children, UINT msg, WPARAM wParam, LPARAM lParam,
                    LRESULT& result);
