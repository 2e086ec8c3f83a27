// The error box and the one guard every event handler runs under.
#pragma once

#include <string>
#include <type_traits>

#include "platform/Exception.h"

// The box's text for a message (Shift_JIS): a "." is appended unless the
// message is empty or its last character, taken whole, is "." or below.
std::string ErrorBoxText(const std::string& message);

// Shows the error box and returns when the user has dismissed it.
void ReportError(const Exception& error) noexcept;

// What shows the box's text. Form tests put a recorder here; nullptr brings
// back the real box.
using ErrorBoxPresenter = void (*)(const std::string& text);
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// The real box: MessageBoxW with the stop icon and OK, the application title
// as caption, owned by the active window, the program's other windows
// disabled while it is open.
void ShowErrorBox(const std::string& text);

// Runs body; whatever it throws is reported and goes no further. True when
// body ran to its end.
bool RunGuarded(void (*body)(void*), void* context) noexcept;

template <class F>
bool Guard(F&& body) noexcept {
    using Body = std::remove_reference_t<F>;
    return RunGuarded([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}
