// The baselines the meter is measured against: plain Win32 with no class
// library, a window of the meter's size and, for baretick, the bare work of
// one refresh; floor has baretick's windows and timer but only queries. bench.exe runs the same
// tick in-process for the microbenchmark.
#pragma once

#include <windows.h>

namespace baseline {

// The meter's window as the meter has it: 104 x 37 client, single fixed
// border, caption with system menu and minimise box.
constexpr int kClientWidth = 104;
constexpr int kClientHeight = 37;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

struct TickWindows {
    HWND frame = nullptr;
    HWND phys = nullptr;  // id 2, like pnlPhys
    HWND virt = nullptr;  // id 3, like pnlVirtual
};

// Registers the class (once) and creates the hidden frame window;
// withPanels adds two plain child windows where the meter has its panels.
TickWindows Create(const wchar_t* className, bool withPanels);

// The memory query of a tick, and nothing else (floor's tick).
MEMORYSTATUSEX Query();

// One bare refresh: one GlobalMemoryStatusEx, two formats, three
// SetWindowTextW. type 0 formats whole bytes, 1 megabytes with two decimals.
void Tick(const TickWindows& w, int type);

}  // namespace baseline
