// The messages whose lParam points to something, as far as our windows and
// the system controls of ours read it.
#pragma once

#include <windows.h>

// A message whose lParam should point to something but is 0, as any
// program can send it: no window of ours handles it, and no system control
// of ours is handed it (their subclass asks this too).
bool LacksItsPointer(UINT msg, LPARAM lParam) noexcept;
