// Messages no window of ours should get, as another program or a careless
// caller can send them: each message whose lParam points to something, with
// lParam 0, and a DPI change to a DPI no screen has. Sent to both forms,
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
    // The system controls' own messages that take a pointer, which nothing
    // marshals: another program's 0 arrives as 0. Each wParam is one that
    // has the control read or write through lParam.
    {"UDM_SETACCEL", UDM_SETACCEL, 1},
    {"UDM_GETACCEL", UDM_GETACCEL, 1},
    {"TTM_ADDTOOLW", TTM_ADDTOOLW, 0},
    {"TTM_ADDTOOLA", TTM_ADDTOOLA, 0},
    {"TTM_DELTOOLW", TTM_DELTOOLW, 0},
    {"TTM_DELTOOLA", TTM_DELTOOLA, 0},
    {"TTM_NEWTOOLRECTW", TTM_NEWTOOLRECTW, 0},
    {"TTM_NEWTOOLRECTA", TTM_NEWTOOLRECTA, 0},
    {"TTM_GETTOOLINFOW", TTM_GETTOOLINFOW, 0},
    {"TTM_GETTOOLINFOA", TTM_GETTOOLINFOA, 0},
    {"TTM_SETTOOLINFOW", TTM_SETTOOLINFOW, 0},
    {"TTM_SETTOOLINFOA", TTM_SETTOOLINFOA, 0},
    {"TTM_HITTESTW", TTM_HITTESTW, 0},
    {"TTM_HITTESTA", TTM_HITTESTA, 0},
    {"TTM_GETTEXTW", TTM_GETTEXTW, 64},
    {"TTM_GETTEXTA", TTM_GETTEXTA, 64},
    {"TTM_UPDATETIPTEXTW", TTM_UPDATETIPTEXTW, 0},
    {"TTM_UPDATETIPTEXTA", TTM_UPDATETIPTEXTA, 0},
    {"TTM_ENUMTOOLSW", TTM_ENUMTOOLSW, 0},
    {"TTM_ENUMTOOLSA", TTM_ENUMTOOLSA, 0},
    {"TTM_WINDOWFROMPOINT", TTM_WINDOWFROMPOINT, 0},
    {"TTM_TRACKACTIVATE", TTM_TRACKACTIVATE, TRUE},
    {"TTM_GETBUBBLESIZE", TTM_GETBUBBLESIZE, 0},
    {"TTM_RELAYEVENT", TTM_RELAYEVENT, 0},
    {"TTM_ADJUSTRECT", TTM_ADJUSTRECT, TRUE},
    {"TTM_SETMARGIN", TTM_SETMARGIN, 0},
    {"TTM_GETMARGIN", TTM_GETMARGIN, 0},
    {"TTM_SETTITLEW", TTM_SETTITLEW, TTI_INFO},
    {"TTM_SETTITLEA", TTM_SETTITLEA, TTI_INFO},
    {"TTM_GETTITLE", TTM_GETTITLE, 0},
    {"BCM_GETIDEALSIZE", BCM_GETIDEALSIZE, 0},
    {"BCM_SETIMAGELIST", BCM_SETIMAGELIST, 0},
    {"BCM_GETIMAGELIST", BCM_GETIMAGELIST, 0},
    {"BCM_SETTEXTMARGIN", BCM_SETTEXTMARGIN, 0},
    {"BCM_GETTEXTMARGIN", BCM_GETTEXTMARGIN, 0},
    {"BCM_SETSPLITINFO", BCM_SETSPLITINFO, 0},
    {"BCM_GETSPLITINFO", BCM_GETSPLITINFO, 0},
    {"BCM_GETNOTE", BCM_GETNOTE, 0},
};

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

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessage, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
