// The controls' ids: the forms give them, and the tests find the windows by
// them, in-process and from another process alike.
#pragma once

namespace ControlId {

// The meter window. No control needs the dialog manager's IDOK (1) or
// IDCANCEL (2): Enter presses the focused push button, and Esc reaches the
// form itself.
inline constexpr int bbtnSystem = 40;
inline constexpr int pnlPhys = 41;
inline constexpr int pnlVirtual = 42;

// The settings dialog. A radio group's items take the ids after its own.
inline constexpr int rgMode = 10;
inline constexpr int rgModeUsed = rgMode + 1;
inline constexpr int rgModeFree = rgMode + 2;
inline constexpr int rgType = 20;
inline constexpr int rgTypeBytes = rgType + 1;
inline constexpr int rgTypeMB = rgType + 2;
inline constexpr int udSec = 30;
inline constexpr int Label1 = 31;
inline constexpr int pnlSec = 32;
inline constexpr int bbtnSet = 33;
inline constexpr int bbtnReturn = 34;

}  // namespace ControlId
