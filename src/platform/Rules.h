// Pure rules of the windows, kept apart from Win32 so that the native build
// runs them with the sanitizers as well.
#pragma once

#include <string>

// The left (top) edge that centres size on a screen of that width (height):
// the halved difference, truncated, and never off the screen's left (top).
int CenteredEdge(int screen, int size);

// The error box's text for a message (Shift_JIS): a "." is appended unless
// the message is empty or its last character, taken whole, is "." or below.
std::string ErrorBoxText(const std::string& message);
