// Messages no window of ours should get, as another program or a careless
// caller can send them: each message of the table whose lParam must point to
// something, with lParam 0 (MessageCatalogue.h), a DPI change among them
// also to a DPI no screen has. Sent to both forms,
// every control and both hint windows, in-process, so lParam 0 arrives as
// it was sent; the meter must go on refreshing and saving.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BothForms.h"
#include "Fakes.h"
#include "MessageCatalogue.h"
#include "UMain.h"
#include "USetup.h"

namespace {

// The window being sent the message, named by its class, for the report
// of a fault.
wchar_t faultingClass[64] = L"";

// A fault here would otherwise start Wine's debugger and hang the test
// until CTest's timeout: say what happened and end at once.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "fault %08lx at %p in a window of class %ls\n",
                 info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress,
                 faultingClass);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

class MalformedMessage : public BothForms<::testing::TestWithParam<TMalformed>> {
protected:
    void SetUp() override {
        previousFilter_ = SetUnhandledExceptionFilter(EndOnFault);
        ReportedErrors().clear();
        settings.values = {{"X", "30"}, {"Y", "40"}, {"モード", "0"}, {"間隔", "1"}, {"表示", "1"}};
        MakeForms();
    }
    void TearDown() override {
        BothForms::TearDown();
        SetUnhandledExceptionFilter(previousFilter_);
    }

private:
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter_ = nullptr;
    // The panels' figures below are FakeMemory's.
    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

TEST_P(MalformedMessage, IsIgnoredByBothFormsAndEveryControl) {
    const TMalformed& m = GetParam();
    TfrmMain& meter = *meter_;
    meter.Show();
    setup_->CreateControls();
    std::vector<HWND> targets{meter.Handle(), setup_->Handle()};
    for (HWND form : {meter.Handle(), setup_->Handle()}) {
        EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&targets));
    }
    ASSERT_EQ(targets.size(), 2u + 3u + 11u);  // the forms, their 3 and 11 controls
    // And each form's hint window, made when the pointer first comes over it.
    for (HWND form : {meter.Handle(), setup_->Handle()}) {
        SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        HWND hints = FindHintWindow(form);
        ASSERT_NE(hints, nullptr);
        targets.push_back(hints);
    }

    for (HWND target : targets) {
        GetClassNameW(target, faultingClass, 64);
        SendMessageW(target, m.msg, m.wParam, 0);
    }

    RECT client{};
    GetClientRect(meter.Handle(), &client);
    EXPECT_EQ(client.right, 104);
    EXPECT_EQ(client.bottom, 37);
    GetClientRect(setup_->Handle(), &client);
    EXPECT_EQ(client.right, 232);
    EXPECT_EQ(client.bottom, 101);
    EXPECT_EQ(meter.Dpi(), 96u);
    // The next tick writes the figures again.
    meter.pnlPhys.SetCaption("-");
    SendMessageW(meter.Timer.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(meter.pnlPhys.Caption(), kUsedPhysMB);
    settings.log.clear();
    meter.Hide();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"write X=30", "write Y=40"}));
    EXPECT_TRUE(ReportedErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessage,
                         ::testing::ValuesIn(MessagesLackingTheirPointer()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
