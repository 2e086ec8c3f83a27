#include <gtest/gtest.h>

#include "Fakes.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "forms/Timer.h"
#include "resource.h"

ErrorRecorder& ErrorBoxRecorder() {
    static ErrorRecorder recorder;
    return recorder;
}

std::vector<std::string>& ReportedErrors() { return ErrorBoxRecorder().texts; }

void RecordErrorBox(const std::string& text) { ErrorBoxRecorder().Present(text); }

std::vector<UINT> RecordTimers::calls;
bool RecordTimers::refuse = false;

RecordTimers::RecordTimers() {
    calls.clear();
    refuse = false;
}

RecordTimers::~RecordTimers() { refuse = false; }

UINT_PTR RecordTimers::SetTimer(HWND window, UINT_PTR id, UINT elapse) {
    calls.push_back(elapse);
    return refuse ? 0 : SystemTimerSource().SetTimer(window, id, elapse);
}

// The form tests' own application, as the program has its own.
TApplication& TestApplication() {
    static TApplication application;
    return application;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication().Initialize("こもれび", IDI_KOMOREBI);
    // No test may open a real box, which would wait for a click.
    const InstalledErrorBox recorder(ErrorBoxRecorder());
    const int result = RUN_ALL_TESTS();
    TestApplication().Shutdown();
    return result;
}
