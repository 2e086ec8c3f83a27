/*
 * Exercises TTimer against real window handles while a RecordTimers fixture logs the requested
 * intervals and can make arming fail. Each test builds a timer, most then change its interval, and
 * they compare Armed() and Interval() with the log. The last test instead pumps messages until a
 * tick reaches OnTimer.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "Fakes.h"
#include "forms/Timer.h"
#include "platform/Exception.h"

namespace {

class TimerHidden : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so it outlives every local TTimer.
    RecordTimers recorder;
    std::vector<UINT>& calls = RecordTimers::calls;
    bool& refuse = RecordTimers::refuse;
};

TEST_F(TimerHidden, IsArmedAtCreationAndTheSameIntervalKeepsTheSchedule) {
    TTimer timer(1000);
    EXPECT_TRUE(timer.Armed());
    timer.SetInterval(1000);
    EXPECT_EQ(calls, std::vector<UINT>{1000});  // not armed again, so not restarted
    timer.SetInterval(2000);
    EXPECT_EQ(calls, (std::vector<UINT>{1000, 2000}));
    EXPECT_EQ(timer.Interval(), 2000u);
}

TEST_F(TimerHidden, ZeroDisarms) {
    TTimer timer(1000);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Armed());
    EXPECT_EQ(timer.Interval(), 0u);
    // Disarming adds no entry; only attempts to arm are logged.
    EXPECT_EQ(calls, std::vector<UINT>{1000});
    // No tick is pending any more: a real one would need the timer armed.
    EXPECT_FALSE(KillTimer(timer.Handle(), 1));
}

TEST_F(TimerHidden, ARefusalRaisesTheMessageAndStaysDisarmedUntilADifferentInterval) {
    TTimer timer(1000);
    refuse = true;
    try {
        timer.SetInterval(3000);
        FAIL() << "no exception";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "タイマーを取得できません");
    }
    EXPECT_FALSE(timer.Armed());
    // The refused interval is kept, which is why asking for 3000 again below counts as no change.
    EXPECT_EQ(timer.Interval(), 3000u);
    EXPECT_FALSE(KillTimer(timer.Handle(), 1));  // the old one is gone too

    refuse = false;
    timer.SetInterval(3000);  // the same: nothing is tried
    EXPECT_FALSE(timer.Armed());
    timer.SetInterval(4000);
    EXPECT_TRUE(timer.Armed());
    // The refused 3000 is logged once; its repeat adds nothing.
    EXPECT_EQ(calls, (std::vector<UINT>{1000, 3000, 4000}));
}

TEST_F(TimerHidden, ARefusalAtCreationThrows) {
    refuse = true;
    EXPECT_THROW(TTimer timer(1000), EOutOfResources);
}

TEST_F(TimerHidden, IntervalsBeyondTheSystemsLongestAreArmedAsTheLongest) {
    TTimer timer(0xFFFFFC18u);
    EXPECT_EQ(timer.Interval(), 0xFFFFFC18u);
    // Interval() still reports the requested value, although the system was asked for
    // USER_TIMER_MAXIMUM.
    EXPECT_EQ(calls, std::vector<UINT>{USER_TIMER_MAXIMUM});
}

TEST_F(TimerHidden, TicksComeThroughTheMessageLoop) {
    TTimer timer(10);
    int ticks = 0;
    TObject* sender = nullptr;
    timer.OnTimer = [&](TObject* s) {
        ++ticks;
        sender = s;
    };
    // Generous: the tick is due after 10 ms.
    const DWORD deadline = GetTickCount() + 20000;
    MSG msg;
    while (ticks == 0 && GetTickCount() < deadline) {
        // Wakes on a message or after 100 ms, so the deadline is rechecked even when nothing
        // arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(sender, &timer);
}

}  // namespace
