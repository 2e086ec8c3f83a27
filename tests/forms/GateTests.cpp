// The gate of the application's loop: a timer message that names a
// procedure calls nothing, wherever it was posted, while the timers that
// name none still come.
#include <gtest/gtest.h>
#include <windows.h>

#include "Fakes.h"

namespace {

int procedureCalls = 0;
int realTicks = 0;
WNDPROC staticProc = nullptr;

void CALLBACK Named(HWND, UINT, UINT_PTR, DWORD) { ++procedureCalls; }

// A window of ours that counts the ticks of its own timer and ends the loop
// at the first.
LRESULT CALLBACK CountTicks(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == 1) {
        ++realTicks;
        KillTimer(w, 1);
        TestApplication().Terminate();
        return 0;
    }
    return CallWindowProcW(staticProc, w, msg, wParam, lParam);
}

// Should the real timer never come, the loop still ends.
struct Watch {
    HANDLE done;
    DWORD thread;
};

DWORD WINAPI EndTheLoopLate(void* p) {
    const auto& w = *static_cast<Watch*>(p);
    if (WaitForSingleObject(w.done, 10000) == WAIT_TIMEOUT)
        PostThreadMessageW(w.thread, WM_QUIT, 0, 0);
    return 0;
}

TEST(GateHidden, APostedTimerNamingAProcedureCallsNothingInOurLoop) {
    procedureCalls = 0;
    realTicks = 0;
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, TestApplication().Handle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountTicks)));
    const auto named = reinterpret_cast<LPARAM>(&Named);
    ASSERT_TRUE(PostMessageW(w, WM_TIMER, 2, named));
    ASSERT_TRUE(PostMessageW(TestApplication().Handle(), WM_TIMER, 3, named));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 4, named));
    ASSERT_NE(SetTimer(w, 1, USER_TIMER_MINIMUM, nullptr), 0u);

    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Watch watch{done, GetCurrentThreadId()};
    HANDLE watchdog = CreateThread(nullptr, 0, EndTheLoopLate, &watch, 0, nullptr);
    ASSERT_NE(watchdog, nullptr);
    TestApplication().Run();
    SetEvent(done);
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    CloseHandle(done);
    DestroyWindow(w);

    EXPECT_EQ(procedureCalls, 0) << "a posted timer message called the procedure it named";
    EXPECT_EQ(realTicks, 1) << "our own timer's tick did not come through the loop";
}

}  // namespace
