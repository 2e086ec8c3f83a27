// What outlives a window that a message destroys while it is being handled,
// and the window table's bookkeeping of our own windows: a system control's
// subclass runs no code on the data its nested WM_NCDESTROY let go, each
// window of ours finds its own object after another is forgotten, and a
// creation's object is taken by one window only.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>

#include "BothForms.h"
#include "CountedAllocations.h"
#include "Fakes.h"
#include "OtherThread.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/ControlSubclass.h"
#include "forms/Timer.h"
#include "forms/Window.h"

namespace {

// ---- A system control destroyed inside one of its own messages

// What the after-hook saw.
int afterCalls = 0;
int afterCallsOnGoneWindow = 0;

void CountAfter(HWND hwnd, UINT) noexcept {
    ++afterCalls;
    if (!IsWindow(hwnd)) ++afterCallsOnGoneWindow;
}

// A parent, as a form is, that at the click it is told of destroys the
// button, or itself and the button with it.
bool parentGoesToo = false;

LRESULT CALLBACK DestroyAtTheClick(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && lParam) {
        DestroyWindow(parentGoesToo ? hwnd : reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr wchar_t kParentClass[] = L"KomorebiLifetimeParent";

void RegisterParentClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(ModuleInstance(), kParentClass, &wc)) return;
    wc.lpfnWndProc = DestroyAtTheClick;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kParentClass;
    RegisterClassExW(&wc);
}

// Who destroys the button while it handles BM_CLICK. The click's
// notification reaches the parent inside WM_LBUTTONUP inside BM_CLICK: two
// calls of the subclass are under way.
struct NestedDestroy {
    const char* name;
    bool parentGoesToo;
};

void PrintTo(const NestedDestroy& d, std::ostream* os) { *os << d.name; }

const NestedDestroy kNestedDestroys[] = {
    {"ItsParentAtTheClick", false},
    {"ItsParentGoingAtTheClick", true},
};

// The click takes the focus, and with it the activation for the hidden
// parent: the desktop's lock, as every test that moves the focus.
class NestedDestroyOfAButton : public ::testing::TestWithParam<NestedDestroy> {};

TEST_P(NestedDestroyOfAButton, RunsNoCodeOnTheSubclassDataItLetGo) {
    RegisterParentClass();
    HWND parent = CreateWindowExW(0, kParentClass, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  ModuleInstance(), nullptr);
    ASSERT_NE(parent, nullptr);
    const long live = AllocationsLive();
    HWND button =
        CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 30, 30,
                        parent, reinterpret_cast<HMENU>(1), ModuleInstance(), nullptr);
    ASSERT_NE(button, nullptr);
    afterCalls = afterCallsOnGoneWindow = 0;
    // Read first, checked after: a failed check allocates too.
    int whileAlive = 0;
    long throughFreed = 0;
    {
        const FreedMemoryTrapped trapped;
        MakeAccessible(button, {ROLE_SYSTEM_PUSHBUTTON, L"押す"}, CountAfter);
        EnableWindow(button, FALSE);
        EnableWindow(button, TRUE);
        whileAlive = afterCalls;
        parentGoesToo = GetParam().parentGoesToo;
        SendMessageW(button, BM_CLICK, 0, 0);
        throughFreed = CallsThroughFreedMemory();
    }
    const bool gone = !IsWindow(button);
    if (!GetParam().parentGoesToo) DestroyWindow(parent);
    const long left = AllocationsLive() - live;
    ASSERT_TRUE(gone) << "the message did not destroy the button";
    EXPECT_GT(whileAlive, 0) << "the after-hook never ran while the button lived";
    EXPECT_EQ(afterCallsOnGoneWindow, 0) << "the after-hook ran for a window that was gone";
    EXPECT_EQ(throughFreed, 0) << "code called through the freed subclass data";
    EXPECT_EQ(left, 0) << "the subclass data outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Destroyed, NestedDestroyOfAButton, ::testing::ValuesIn(kNestedDestroys),
                         [](const auto& info) { return std::string(info.param.name); });

// The meter as the program has it, its system button destroyed by a click
// handler while the button is still handling the click.
class NestedDestroyOnTheMeter : public BothForms<> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        settings.values = {{"X", "30"}, {"Y", "40"}, {"モード", "0"}, {"間隔", "1"}, {"表示", "1"}};
        MakeForms();
    }

    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

TEST_F(NestedDestroyOnTheMeter, ASystemButtonDestroyedByItsClickRunsNothingOnItsFreedData) {
    TfrmMain& meter = *meter_;
    meter.Show();
    HWND button = meter.bbtnSystem.Handle();
    meter.bbtnSystem.OnClick = [button](TObject*) { DestroyWindow(button); };
    {
        const FreedMemoryTrapped trapped;
        SendMessageW(button, BM_CLICK, 0, 0);
        ASSERT_FALSE(IsWindow(button)) << "the click handler did not destroy the button";
        EXPECT_EQ(CallsThroughFreedMemory(), 0) << "code called through the freed subclass data";
    }
    // The meter goes on: the next tick writes the figures.
    meter.pnlPhys.SetCaption("-");
    SendMessageW(meter.Timer.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(meter.pnlPhys.Caption(), kUsedPhysMB);
    EXPECT_TRUE(ReportedErrors().empty());
    meter.Hide();
}

// ---- The window table

// Windows of ours without a screen: timers never armed, each counting the
// ticks that reach its object.
struct CountedTimer {
    TTimer timer{0};
    int ticks = 0;
    CountedTimer() {
        timer.OnTimer = [this](TObject*) { ++ticks; };
    }
    // A tick sent to its window reached this object.
    bool Reached() {
        const int before = ticks;
        SendMessageW(timer.Handle(), WM_TIMER, 1, 0);
        return ticks == before + 1;
    }
};

TEST(WindowTableHidden, EachWindowFindsItsOwnObjectAfterAnyOtherIsForgotten) {
    // Made in this order; forgotten the first, the middle one, the last of
    // those left, in turn.
    for (int forgotten : {0, 1, 2}) {
        std::unique_ptr<CountedTimer> timers[3];
        for (auto& t : timers) t = std::make_unique<CountedTimer>();
        timers[forgotten].reset();
        for (int i = 0; i < 3; ++i) {
            if (timers[i]) {
                EXPECT_TRUE(timers[i]->Reached()) << i << " after " << forgotten;
            }
        }
    }
}

// A window of ours that, while its own creation is under way, has a second
// window of its class made by a plain CreateWindowExW, as any code of the
// thread (or a hook of another program's) could: that one finds no object
// handed over, and is refused.
constexpr wchar_t kProbeClass[] = L"KomorebiHandoverProbe";

class HandoverProbe final : public TWindow {
public:
    HandoverProbe() {
        RegisterWindowClass(kProbeClass);
        CreateHandle(0, kProbeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }
    HWND during[2] = {};  // made at WM_NCCREATE and at WM_CREATE
    bool made[2] = {};

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        const int at = msg == WM_NCCREATE ? 0 : msg == WM_CREATE ? 1 : -1;
        if (at >= 0 && !made[at]) {
            made[at] = true;
            during[at] = CreateWindowExW(0, kProbeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         ModuleInstance(), nullptr);
        }
        return DefaultProc(msg, wParam, lParam);
    }
};

TEST(WindowTableHidden, ACreationsObjectIsTakenByItsOwnWindowOnly) {
    HandoverProbe probe;
    ASSERT_NE(probe.Handle(), nullptr);
    for (int at : {0, 1}) {
        EXPECT_TRUE(probe.made[at])
            << "no window was tried at " << (at ? "WM_CREATE" : "WM_NCCREATE");
        EXPECT_EQ(probe.during[at], nullptr)
            << "a window made " << (at ? "at WM_CREATE" : "at WM_NCCREATE") << " took the object";
        if (probe.during[at]) DestroyWindow(probe.during[at]);
    }
    // Its own window is the one of its class there is, and is its object's.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kProbeClass, nullptr), probe.Handle());
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, probe.Handle(), kProbeClass, nullptr), nullptr);
}

}  // namespace

namespace {

// ---- Closed by a stranger

// A window of ours that does not handle WM_CLOSE itself, as another program
// can reach it.
struct CloseCase {
    const char* name;
    HWND (*window)(TfrmMain& meter, TfrmSetup& dialog);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase kCloseCases[] = {
    {"TheMetersSystemButton", [](TfrmMain& m, TfrmSetup&) { return m.bbtnSystem.Handle(); }},
    {"TheDialogsUpDown", [](TfrmMain&, TfrmSetup& d) { return d.udSec.Handle(); }},
    {"TheDialogsRadioItem", [](TfrmMain&, TfrmSetup& d) { return d.rgMode.ItemHandle(0); }},
    {"TheMetersHintWindow", [](TfrmMain& m, TfrmSetup&) { return FindHintWindow(m.Handle()); }},
    {"TheMetersTimer", [](TfrmMain& m, TfrmSetup&) { return m.Timer.Handle(); }},
};

class StrangersClose : public BothForms<::testing::TestWithParam<CloseCase>> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        settings.values = {{"X", "30"}, {"Y", "40"}, {"モード", "0"}, {"間隔", "1"}, {"表示", "1"}};
        MakeForms();
    }

    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

TEST_P(StrangersClose, DestroysNoWindowOfOurs) {
    TfrmMain& meter = *meter_;
    TfrmSetup& dialog = *setup_;
    meter.Show();
    dialog.CreateControls();
    SendMessageW(meter.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(meter.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HWND target = GetParam().window(meter, dialog);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(RunOnAnotherThread([target] { SendMessageW(target, WM_CLOSE, 0, 0); }));
    EXPECT_TRUE(IsWindow(target)) << "another program's WM_CLOSE destroyed it";
    // The meter goes on: its tick writes the figures, its button opens the
    // dialog.
    meter.pnlPhys.SetCaption("-");
    SendMessageW(meter.Timer.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(meter.pnlPhys.Caption(), kUsedPhysMB);
    SendMessageW(meter.bbtnSystem.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog.Visible());
    EXPECT_TRUE(ReportedErrors().empty());
    dialog.Hide();
    meter.Hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, StrangersClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
