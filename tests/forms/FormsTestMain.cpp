#include <gtest/gtest.h>

#include "Fakes.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "forms/Timer.h"
#include "resource.h"

std::vector<std::string>& ReportedErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void RecordErrorBox(const std::string& text) { ReportedErrors().push_back(text); }

std::vector<UINT> RecordTimers::calls;
bool RecordTimers::refuse = false;

namespace {
UINT_PTR WINAPI RecordingSetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
    RecordTimers::calls.push_back(ms);
    return RecordTimers::refuse ? 0 : ::SetTimer(hwnd, id, ms, proc);
}
}  // namespace

RecordTimers::RecordTimers() {
    calls.clear();
    refuse = false;
    TTimer::SetTimerHook = RecordingSetTimer;
}

RecordTimers::~RecordTimers() {
    TTimer::SetTimerHook = ::SetTimer;
    refuse = false;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Application.Initialize("こもれび", IDI_KOMOREBI);
    SetErrorBoxPresenter(RecordErrorBox);
    static FakeMemory memory;
    SetMemoryStatusSource(&memory);
    const int result = RUN_ALL_TESTS();
    Application.Shutdown();
    return result;
}
