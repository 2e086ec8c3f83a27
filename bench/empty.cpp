// Baseline: a window of the meter's size that does nothing.
#include "baseline.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const baseline::TickWindows w = baseline::Create(L"BenchEmpty", false);
    if (!w.frame) return 1;
    ShowWindow(w.frame, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
