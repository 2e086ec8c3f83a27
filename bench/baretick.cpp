// Baseline: the meter's window with two children, refreshed every second by
// the bare work of a tick.
#include "baseline.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const baseline::TickWindows w = baseline::Create(L"BenchBareTick", true);
    if (!w.frame) return 1;
    // Figures before the window is seen, as the meter does.
    baseline::Tick(w, 1);
    SetTimer(w.frame, 1, 1000, nullptr);
    ShowWindow(w.frame, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == w.frame) {
            baseline::Tick(w, 1);
            continue;
        }
        DispatchMessageW(&msg);
    }
    return 0;
}
