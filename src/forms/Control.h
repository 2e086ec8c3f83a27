// The base of our controls: each a real child window whose window text is
// what it shows, made by the form once it is constructed or, for a form
// that waits, at its first show. The form finds the control that raised a
// notification in its own list of controls and hands the notification back
// to it.
//
// A control holds its windows as its last members, so they are destroyed
// before anything they draw (fonts, pictures) and while the rest of the
// control is whole; an owner lets go of its window before destroying it, so
// the form no longer finds the control through it.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Child.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Window.h"

class TControl : public TObject, public TChild {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;

    bool Owns(HWND hwnd) const override { return hwnd && hwnd == Handle(); }
    // Places the control's window at its bounds scaled for dpi.
    void ApplyDpi(UINT dpi) override;
    // Makes everything the control shows at the form's DPI: its windows, and
    // what they need (fonts, pictures, a size that fits the text), showing in
    // them what it was set to. A control is either not made or wholly made,
    // so nothing waits for a later moment: a window refused takes those made
    // before it along, and a later call makes the control anew. Each window
    // itself is created by CreateOwnWindow or CreateItemWindow.
    void MakeWindows() override = 0;

protected:
    // The form makes the windows once it is wholly constructed, or at its
    // first show.
    TControl(TForm& owner, int id, const TBounds& bounds);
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
