// The base of our controls: each a real child window whose window text is
// what it shows, made with the control or, for a form that waits, at the
// form's first show. The form finds the control that raised a notification
// in its own list of controls and hands the notification back to it.
//
// A control holds its windows as its last members, so they are destroyed
// before anything they draw (fonts, pictures) and while the rest of the
// control is whole; an owner lets go of its window before destroying it, so
// the form no longer finds the control through it.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Window.h"

class TControl : public TObject {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;

    // The control's own window, nullptr until it is made.
    virtual HWND Handle() const = 0;
    // Whether hwnd is one of the control's windows.
    virtual bool Owns(HWND hwnd) const { return hwnd && hwnd == Handle(); }

    // source: the window that raised it (a control may have several).
    virtual void Command(WORD /*code*/, HWND /*source*/) {}
    virtual LRESULT Notify(const NMHDR* /*header*/) { return 0; }
    // WM_HSCROLL / WM_VSCROLL from the control.
    virtual void Scroll(WORD /*code*/) {}
    // WM_CTLCOLOR*: the brush to fill the window with, nullptr for the
    // system's.
    virtual HBRUSH CtlColor(HDC /*dc*/) { return nullptr; }
    // WM_DRAWITEM for an owner-drawn window of the control; false: not drawn.
    virtual bool DrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    // Places the control's window at its bounds scaled for dpi.
    virtual void ApplyDpi(UINT dpi);
    // Makes everything the control shows at the form's DPI: its windows, and
    // what they need (fonts, pictures, a size that fits the text), showing in
    // them what it was set to. A control is either not made or wholly made,
    // so nothing waits for a later moment: a window refused takes those made
    // before it along, and a later call makes the control anew. Each window
    // itself is created by CreateOwnWindow or CreateItemWindow.
    virtual void MakeWindows() = 0;

protected:
    TControl(TForm& owner, int id, const TBounds& bounds);
    // Ends a control's constructor: the windows now, or when the form makes
    // its controls.
    void MakeWindowsIfDue();
    // The control's own window, the one Handle() names, at its bounds and
    // with its id, of a system class.
    UniqueWindow CreateOwnWindow(const wchar_t* className, const std::wstring& text,
                                 DWORD style) const;
    // Further windows of the same control (a radio group's items), which it
    // owns: their notifications reach this object when Owns answers for them.
    UniqueWindow CreateItemWindow(const wchar_t* className, const std::wstring& text, DWORD style,
                                  int id, const TBounds& bounds) const;
    void SetHint(const char* hint);
    TForm& Owner() const { return owner_; }
    int Id() const { return id_; }
    const TBounds& Bounds() const { return bounds_; }

private:
    TForm& owner_;
    int id_;
    TBounds bounds_;
};
