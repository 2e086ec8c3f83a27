#include "forms/Timer.h"

#include "platform/Exception.h"

namespace {

constexpr UINT_PTR kTimerId = 1;

class SystemTimers final : public TimerSource {
public:
    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse) override {
        return ::SetTimer(window, id, elapse, nullptr);
    }
};

TimerSource* g_source = nullptr;

}  // namespace

TimerSource& SystemTimerSource() {
    static SystemTimers source;
    return source;
}

void SetTimerSource(TimerSource* source) { g_source = source; }

TTimer::TTimer(uint32_t interval) {
    RegisterWindowClass(L"TTimer");
    CreateHandle(0, L"TTimer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    interval_ = interval;
    Arm();
}

void TTimer::SetInterval(uint32_t interval) {
    if (interval == interval_) return;
    Disarm();
    interval_ = interval;
    Arm();
}

void TTimer::Arm() {
    if (interval_ == 0) return;
    // Longer than the system's longest timer (about 24.8 days) is armed as
    // that longest one, which newer systems do by themselves and older ones
    // would refuse.
    const UINT elapse = interval_ > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : interval_;
    TimerSource& source = g_source ? *g_source : SystemTimerSource();
    if (!source.SetTimer(Handle(), kTimerId, elapse)) {
        throw EOutOfResources("タイマーを取得できません");
    }
    armed_ = true;
}

void TTimer::Disarm() {
    if (!armed_) return;
    KillTimer(Handle(), kTimerId);
    armed_ = false;
}

LRESULT TTimer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kTimerId) {
        Fire(OnTimer, this);
        return 0;
    }
    return DefaultProc(msg, wParam, lParam);
}
