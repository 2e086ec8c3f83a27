// Baseline: baretick's window and timer, and its memory query, drawing
// nothing: what a tick costs before any text is written or drawn.
#include "baseline.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const baseline::TickWindows w = baseline::Create(L"BenchFloor", true);
    if (!w.frame) return 1;
    baseline::Query();
    SetTimer(w.frame, 1, 1000, nullptr);
    ShowWindow(w.frame, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == w.frame) {
            baseline::Query();
            continue;
        }
        DispatchMessageW(&msg);
    }
    return 0;
}
