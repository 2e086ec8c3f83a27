// Messages no window of ours should get, as another program or a careless
// caller can send them: each message whose lParam points to something, with
// lParam 0, and a DPI change to a DPI no screen has. Sent to both forms and
// every control, in-process, so lParam 0 arrives as it was sent; the meter
// must go on refreshing and saving.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BothForms.h"
#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"

namespace {

struct Malformed {
    const char* name;
    UINT msg;
    WPARAM wParam;
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

const Malformed kMalformed[] = {
    {"WM_NOTIFY", WM_NOTIFY, 0},
    {"WM_DRAWITEM", WM_DRAWITEM, 0},
    {"WM_MEASUREITEM", WM_MEASUREITEM, 0},
    {"WM_COMPAREITEM", WM_COMPAREITEM, 0},
    {"WM_DELETEITEM", WM_DELETEITEM, 0},
    {"WM_GETMINMAXINFO", WM_GETMINMAXINFO, 0},
    {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING, 0},
    {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED, 0},
    {"WM_NCCREATE", WM_NCCREATE, 0},
    {"WM_CREATE", WM_CREATE, 0},
    {"WM_NCCALCSIZE", WM_NCCALCSIZE, 0},
    {"WM_NCCALCSIZE_TRUE", WM_NCCALCSIZE, TRUE},
    {"WM_STYLECHANGING", WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE)},
    {"WM_STYLECHANGED", WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE)},
    {"WM_GETTEXT", WM_GETTEXT, 64},
    {"WM_HELP", WM_HELP, 0},
    {"WM_DPICHANGED_0", WM_DPICHANGED, 0},
    {"WM_DPICHANGED_65535", WM_DPICHANGED, MAKEWPARAM(0xFFFF, 0xFFFF)},
};

// A fault here would otherwise start Wine's debugger and hang the test
// until CTest's timeout: say what happened and end at once.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "fault %08lx at %p\n", info->ExceptionRecord->ExceptionCode,
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

class MalformedMessage : public BothForms<::testing::TestWithParam<Malformed>> {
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
    const Malformed& m = GetParam();
    TfrmMain& meter = *meter_;
    meter.Show();
    setup_->CreateControls();
    std::vector<HWND> targets{meter.Handle(), setup_->Handle()};
    for (HWND form : {meter.Handle(), setup_->Handle()}) {
        EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&targets));
    }
    ASSERT_EQ(targets.size(), 2u + 3u + 11u);  // the forms, their 3 and 11 controls

    for (HWND target : targets) SendMessageW(target, m.msg, m.wParam, 0);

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

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessage, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
