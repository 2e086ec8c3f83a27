// What the forms own and in which order they let it go: fonts across a DPI
// change, a control whose windows are only partly made, and the errors of a
// set that fails twice.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BothForms.h"
#include "CountedAllocations.h"
#include "ControlIds.h"
#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/Guard.h"

namespace {

// The meter and the dialog as the program has them, on settings in memory.
class Ownership : public BothForms<> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        DispMode = 0;
        DispType = 0;
        MakeForms();
    }

    TfrmSetup& Dialog() { return *setup_; }
};

// ---- A DPI change: each window's font is alive for as long as it holds it

std::vector<HWND> watched;          // the windows whose font is checked
std::vector<HWND> heldDeletedFont;  // those seen holding a deleted one
bool checking = false;

// Sees every message sent to a window of the thread before its procedure
// does: the moment a window could draw with what it holds.
LRESULT CALLBACK CheckHeldFont(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && !checking) {
        for (HWND window : watched) {
            if (window != sent->hwnd) continue;
            checking = true;  // WM_GETFONT comes through here too
            auto held = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
            checking = false;
            if (held && GetObjectType(held) != OBJ_FONT) heldDeletedFont.push_back(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Ownership, ADpiChangeNeverLeavesAControlHoldingADeletedFont) {
    TfrmSetup& form = Dialog();
    form.CreateControls();
    // The radio groups draw with the form's font, which a change makes anew.
    watched.clear();
    for (TRadioGroup* group : {&form.rgMode, &form.rgType}) {
        watched.push_back(group->Handle());
        for (int i = 0; i < group->ItemCount(); ++i) watched.push_back(group->ItemHandle(i));
    }
    heldDeletedFont.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CheckHeldFont, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (UINT dpi : {144u, 96u}) {
        RECT suggested{};
        GetWindowRect(form.Handle(), &suggested);
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(heldDeletedFont.empty())
        << heldDeletedFont.size() << " messages reached a window holding a deleted font";
}

// ---- A control is made whole or not at all

INT_PTR refusedId = 0;  // the next window of this id is refused, once

LRESULT CALLBACK RefuseWindowOnce(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refusedId) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
        if ((cs->style & WS_CHILD) && reinterpret_cast<INT_PTR>(cs->hMenu) == refusedId) {
            refusedId = 0;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// EnumChildWindows' callback: the windows of the ids of rgMode's items.
BOOL CALLBACK CollectModeItem(HWND hwnd, LPARAM param) {
    const int id = GetDlgCtrlID(hwnd);
    if (id == ControlId::rgModeUsed || id == ControlId::rgModeFree) {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    }
    return TRUE;
}

TEST_F(Ownership, ARadioGroupWhoseSecondItemIsRefusedIsMadeWholeAtTheNextShowing) {
    settings.values = {{"モード", "1"}, {"間隔", "1"}, {"表示", "1"}};
    TfrmSetup& form = Dialog();
    refusedId = ControlId::rgModeFree;  // rgMode's second item, 空きメモリ
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseWindowOnce, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Guard([&] { form.Show(); });
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(refusedId, 0) << "the item's window was never asked for";
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"ウィンドウを作成できません."});
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(IsWindowVisible(form.Handle()));

    form.Show();
    EXPECT_EQ(ReportedErrors().size(), 1u);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.rgMode.ItemIndex(), 1);
    for (int i = 0; i < form.rgMode.ItemCount(); ++i) {
        ASSERT_NE(form.rgMode.ItemHandle(i), nullptr) << "item " << i;
    }
    EXPECT_EQ(SendMessageW(form.rgMode.ItemHandle(1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(form.rgMode.ItemHandle(0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // What the user and a screen reader find on the dialog: the group's two
    // items once each, the saved mode's one checked; nothing left over from
    // the refused making.
    std::vector<HWND> items;
    EnumChildWindows(form.Handle(), CollectModeItem, reinterpret_cast<LPARAM>(&items));
    EXPECT_EQ(items.size(), 2u) << "windows of rgMode's items on the dialog";
    std::vector<std::string> checked;
    for (HWND item : items) {
        if (SendMessageW(item, BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
        wchar_t text[32] = {};
        GetWindowTextW(item, text, 32);
        checked.push_back(Narrow(text));
    }
    EXPECT_EQ(checked, std::vector<std::string>{"空きメモリ"});
    form.Hide();
}

// ---- What a form takes, it gives back when it goes

// Both forms as the program has them at their fullest: every control's
// windows and each form's hint window; then destroyed.
void MakeAndDestroyBothForms() {
    TMadeForm<TfrmMain> meter(TestApplication());
    TMadeForm<TfrmSetup> dialog(TestApplication());
    dialog.CreateControls();
    for (HWND form : {meter.Handle(), dialog.Handle()}) {
        SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        ASSERT_NE(FindHintWindow(form), nullptr);
    }
}

TEST(OwnershipHidden, FormsMadeAndDestroyedLeaveNoAllocationBehind) {
    MakeAndDestroyBothForms();  // what is made once per run, such as window classes
    const long made = AllocationsMade();
    const long live = AllocationsLive();
    for (int i = 0; i < 3; ++i) MakeAndDestroyBothForms();
    EXPECT_GT(AllocationsMade(), made) << "the count sees no allocation at all";
    EXPECT_EQ(AllocationsLive() - live, 0) << "allocations left behind by 3 rounds";
}

// ---- A set that fails twice tells both

TEST_F(Ownership, ASetWhoseTimerIsRefusedAndWriteFailedTellsBothTheTimersFirst) {
    settings.values = {{"モード", "1"}, {"間隔", "5"}, {"表示", "1"}};
    TfrmSetup& form = Dialog();
    form.Show();
    settings.failWrite = "*";
    RecordTimers timers;
    RecordTimers::refuse = true;
    SendMessageW(form.bbtnSet.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{
                                    "タイマーを取得できません.",
                                    std::string(FakeSettings::kWriteError) + ".",
                                }));
    // The refused timer still ends the set before the mode is applied.
    EXPECT_EQ(DispMode, 0);
    form.Hide();
}

}  // namespace
