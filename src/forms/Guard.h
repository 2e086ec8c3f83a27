// The one guard every event handler and window message runs under: whatever
// the body throws is reported with the error box and goes no further, so no
// C++ exception crosses a Win32 callback.
#pragma once

#include <type_traits>

// Runs body; what it throws is reported. True when body ran to its end.
bool RunGuarded(void (*body)(void*), void* context) noexcept;

template <class F>
bool Guard(F&& body) noexcept {
    using Body = std::remove_reference_t<F>;
    return RunGuarded([](void* context) { (*static_cast<Body*>(context))(); }, &body);
}
