// The base of our controls: each a real child window whose window text is
// what it shows, made with the control or, for a form that waits, at the
// form's first show. The form hands WM_COMMAND and WM_NOTIFY back to the
// control that raised them.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Window.h"

class TControl : public TWindow {
public:
    ~TControl() override;

    // The control object of a child window, if the window is one of ours.
    static TControl* FromHandle(HWND hwnd);

    // source: the window that raised it (a control may have several).
    virtual void Command(WORD /*code*/, HWND /*source*/) {}
    virtual LRESULT Notify(const NMHDR* /*header*/) { return 0; }
    // WM_HSCROLL / WM_VSCROLL from the control.
    virtual void Scroll(WORD /*code*/) {}
    // Places the control's window at its bounds scaled for dpi.
    virtual void ApplyDpi(UINT dpi);
    // The form is about to reach the screen (from hidden).
    virtual void FormShowing() {}
    // Makes everything the control shows: its windows, and what they need
    // (fonts, pictures), showing in them what it was set to. Each window
    // itself is created by CreateOwnWindow or CreateItemWindow.
    virtual void MakeWindows() = 0;

protected:
    TControl(TForm& owner, int id, const TBounds& bounds);
    // Ends a control's constructor: the windows now, or when the form makes
    // its controls.
    void MakeWindowsIfDue();
    // The control's own window, the one Handle() names, at its bounds and
    // with its id.
    void CreateOwnWindow(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                         DWORD style);
    void SetHint(const char* hint);
    // Further windows of the same control (a radio group's items): their
    // WM_COMMAND reaches this object too.
    HWND CreateItemWindow(const wchar_t* className, const std::wstring& text, DWORD style, int id,
                          const TBounds& bounds);
    // Forgets the control, then destroys its window; safe to call twice.
    void DestroyControl() noexcept;
    static void DestroyItemWindow(HWND& item) noexcept;
    TForm& Owner() const { return owner_; }

private:
    TForm& owner_;
    int id_;
    TBounds bounds_;
};
