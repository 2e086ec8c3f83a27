// The error box: how a caught error is told to the user.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Exception.h"
#include "platform/Rules.h"  // ErrorBoxText: the box's text for a message

// Shows the error box and returns when the user has dismissed it.
void ReportError(const Exception& error) noexcept;

// While false, errors are not shown at all: at the end of the session
// nobody can answer a box, and one open would hold the shutdown up.
void SetErrorBoxesShown(bool shown);

// What shows the box's text: the real box, unless a test hands in one of
// its own (a recorder); nullptr brings back the real box.
class ErrorBoxPresenter {
public:
    virtual ~ErrorBoxPresenter() = default;
    virtual void Present(const std::string& text) = 0;
};
ErrorBoxPresenter& SystemErrorBox();
void SetErrorBoxPresenter(ErrorBoxPresenter* presenter);

// The box's caption (Shift_JIS) and the window that owns it when no window
// of the thread is active. The application object hands these over; until
// then the box has no caption and no owner.
void SetErrorBoxCaption(const std::string& caption);
void SetErrorBoxFallbackOwner(HWND owner);

// The real box: MessageBoxW with the stop icon and OK, the caption above,
// owned by the active window, the program's other windows disabled while it
// is open.
void ShowErrorBox(const std::string& text);
