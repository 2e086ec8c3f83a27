// The rule on a message's origin, each of its checks on its own, in-process:
// another thread of this program is a stranger to it, since what it sends
// comes from another thread, as another program's messages do.
//  - a system control takes no creation once made, and its destruction
//    only from its own thread or during a destroy of ours;
//  - a control message it does not know reaches it from its own thread only;
//  - what our own code sends while a stranger's message is being handled is
//    ours (the disabled type group follows the settings when another program
//    opens the dialog).
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <functional>
#include <string>

#include "BothForms.h"
#include "CountedAllocations.h"
#include "Fakes.h"
#include "OtherThread.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/ControlSubclass.h"
#include "forms/Origin.h"

namespace {

// ---- What reaches a system control

// The system control of these tests: a window of a class of the test's,
// under the subclass that every system control of ours gets, so that what
// reaches its procedure is what the rule let through.
constexpr wchar_t kControlClass[] = L"KomorebiRuleControl";
UINT watched = 0;  // the message whose arrivals are counted
int arrivals = 0;

LRESULT CALLBACK CountArrivals(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == watched) ++arrivals;
    // Nothing but the count: a creation message let through must not make
    // the window anew.
    if (msg == WM_NCCREATE || msg == WM_CREATE) return msg == WM_NCCREATE;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Our own side: a plain window whose handling of WM_APP runs the work set,
// as a handler of ours runs while a stranger's message is handled.
constexpr wchar_t kOursClass[] = L"KomorebiRuleOurs";
std::function<void()> ourWork;

LRESULT CALLBACK RunOurWork(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP && ourWork) {
        ourWork();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(ModuleInstance(), name, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

// No control of ours knows it, nor ever will.
constexpr UINT kUnknownControlMessage = WM_USER + 0x7F0;

enum class TFrom {
    OwnThread,              // sent by the window's own thread
    Stranger,               // sent by another thread
    OurDestroyInStrangers,  // destroyed by us while a stranger's message is handled
};

struct ReachCase {
    const char* name;
    UINT msg;
    TFrom from;
    bool reaches;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

const ReachCase kReachCases[] = {
    {"NcCreateFromAStranger", WM_NCCREATE, TFrom::Stranger, false},
    {"NcCreateFromItsOwnThread", WM_NCCREATE, TFrom::OwnThread, false},
    {"CreateFromAStranger", WM_CREATE, TFrom::Stranger, false},
    {"CreateFromItsOwnThread", WM_CREATE, TFrom::OwnThread, false},
    {"DestroyFromAStranger", WM_DESTROY, TFrom::Stranger, false},
    {"NcDestroyFromAStranger", WM_NCDESTROY, TFrom::Stranger, false},
    {"DestroyFromItsOwnThread", WM_DESTROY, TFrom::OwnThread, true},
    {"DestroyByUsInAStrangersMessage", WM_DESTROY, TFrom::OurDestroyInStrangers, true},
    {"NcDestroyByUsInAStrangersMessage", WM_NCDESTROY, TFrom::OurDestroyInStrangers, true},
    {"UnknownControlMessageFromAStranger", kUnknownControlMessage, TFrom::Stranger, false},
    {"UnknownControlMessageFromItsOwnThread", kUnknownControlMessage, TFrom::OwnThread, true},
};

class SystemControlHidden : public ::testing::TestWithParam<ReachCase> {};

TEST_P(SystemControlHidden, TakesAMessageOnlyFromWhomTheRuleAllows) {
    const ReachCase& c = GetParam();
    Register(kControlClass, CountArrivals);
    Register(kOursClass, RunOurWork);
    HWND ours = CreateWindowExW(0, kOursClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ModuleInstance(), nullptr);
    ASSERT_NE(ours, nullptr);
    const long live = AllocationsLive();
    HWND control = CreateWindowExW(0, kControlClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ModuleInstance(), nullptr);
    ASSERT_NE(control, nullptr);
    MakeAccessible(control, {ROLE_SYSTEM_PUSHBUTTON, L"規則"});
    ASSERT_GT(AllocationsLive(), live) << "no subclass data was made";
    watched = c.msg;
    arrivals = 0;
    // A creation's structure that is whole, so that only the rule decides.
    CREATESTRUCTW cs{};
    cs.lpszName = L"";
    cs.lpszClass = kControlClass;
    const LPARAM l = c.msg == WM_NCCREATE || c.msg == WM_CREATE ? reinterpret_cast<LPARAM>(&cs) : 0;
    switch (c.from) {
        case TFrom::OwnThread: SendMessageW(control, c.msg, 0, l); break;
        case TFrom::Stranger:
            ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(control, c.msg, 0, l); }));
            break;
        case TFrom::OurDestroyInStrangers:
            ourWork = [control] {
                const TOurDestroy destroying;
                DestroyWindow(control);
            };
            ASSERT_TRUE(RunOnAnotherThread([&] { SendMessageW(ours, WM_APP, 0, 0); }));
            ourWork = nullptr;
            ASSERT_FALSE(IsWindow(control));
            break;
    }
    watched = 0;
    EXPECT_EQ(arrivals, c.reaches ? 1 : 0);
    if (IsWindow(control)) DestroyWindow(control);
    EXPECT_EQ(AllocationsLive(), live) << "the subclass data outlived its window";
    DestroyWindow(ours);
}

INSTANTIATE_TEST_SUITE_P(Messages, SystemControlHidden, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Our own sends while a stranger's message is handled

class OursInAStrangersMessage : public BothForms<> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        DispMode = 0;
        DispType = 0;
        // The type Ｂｙｔｅ, where the dialog is designed with ＭＢ.
        settings.values = {{"X", "30"}, {"Y", "40"}, {"モード", "1"}, {"間隔", "5"}, {"表示", "0"}};
        MakeForms();
    }

    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

TEST_F(OursInAStrangersMessage, TheDisabledTypeGroupShowsTheStoredTypeWhenAStrangerOpensTheDialog) {
    TfrmMain& meter = *meter_;
    TfrmSetup& dialog = *setup_;
    meter.Show();
    ASSERT_FALSE(dialog.Visible());
    // As another program presses the system button.
    ASSERT_TRUE(
        RunOnAnotherThread([&] { SendMessageW(meter.bbtnSystem.Handle(), BM_CLICK, 0, 0); }));
    ASSERT_TRUE(dialog.Visible()) << "the press did not open the dialog";
    ASSERT_FALSE(IsWindowEnabled(dialog.rgType.ItemHandle(0)));
    EXPECT_EQ(dialog.rgType.ItemIndex(), 0);
    EXPECT_EQ(SendMessageW(dialog.rgType.ItemHandle(0), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(dialog.rgType.ItemHandle(1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The enabled mode group too.
    EXPECT_EQ(SendMessageW(dialog.rgMode.ItemHandle(1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(ReportedErrors().empty());
    dialog.Hide();
    meter.Hide();
}

}  // namespace
