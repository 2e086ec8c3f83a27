// A timer on a message-only window of ours; its ticks come through the
// message loop like every other event.
#pragma once

#include <cstdint>

#include "forms/Window.h"

// What arms a timer: the system's SetTimer, unless a test hands in one of
// its own (to record the intervals, or to refuse); nullptr brings back the
// system's.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // SetTimer's answer: 0 when the timer is refused.
    virtual UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse) = 0;
};
TimerSource& SystemTimerSource();
void SetTimerSource(TimerSource* source);

class TTimer : public TWindow {
public:
    // Armed at once with interval (0: not armed).
    // Its window takes the system's timer with it.
    explicit TTimer(uint32_t interval = 1000);

    TNotifyEvent OnTimer;

    // Milliseconds. The same value again changes nothing and keeps the
    // schedule; a different one disarms and re-arms, counting from now; 0
    // leaves the timer disarmed. If the system refuses the timer, this throws
    // EOutOfResources and the timer stays disarmed until a different interval
    // is set.
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t interval);
    bool Armed() const { return armed_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Arm();
    void Disarm();

    uint32_t interval_ = 0;
    bool armed_ = false;
};
