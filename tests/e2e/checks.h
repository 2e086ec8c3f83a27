// What the tests that start the program check again and again: the settings
// file's bytes and the program's end.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "driver.h"

namespace e2e {

// The position section as the program writes it.
std::string Position(int x, int y);
// A settings file's bytes for a failure message: its text, or "(no file)".
std::string IniText(const std::optional<std::string>& bytes);
// The settings file holds exactly these bytes.
void ExpectIni(const Program& p, const std::string& expected);
// Sends msg (closing the meter, by default) and expects the program to end
// with exit code 0.
void CloseAndExpectExit0(Program& p, HWND target, UINT msg = WM_CLOSE, WPARAM wp = 0);
// Moves the meter to (30, 40), closes it, and expects that place saved and
// the program ended with 0: it still answers as it did before the attack.
void ExpectItMovesSavesAndEnds(Program& p, HWND meter);

}  // namespace e2e
