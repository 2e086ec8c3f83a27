// The forms by keyboard alone, each key going through the dialog manager as
// the program's message loop hands it over.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "BothForms.h"
#include "Fakes.h"
#include "OtherThread.h"
#include "UMain.h"
#include "USetup.h"

namespace {

// What the message loop does with one queued message: the dialog manager
// first, for a form's windows, else the window's own procedure.
void Deliver(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void RunQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) Deliver(msg);
}

// A key pressed and released on the window that has the focus, as the
// keyboard queues it.
void PressKey(UINT vk) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "nothing has the focus";
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    PostMessageW(focus, WM_KEYDOWN, vk, 1 | (scan << 16));
    RunQueue();
    PostMessageW(GetFocus(), WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
    RunQueue();
}

// The meter and its dialog, shown, with the settings in memory.
class Keyboard : public BothForms<> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        settings.values = {{"モード", "0"}, {"間隔", "3"}, {"表示", "1"}};
        MakeForms();
        meter_->Show();
        RunQueue();
    }

    TfrmSetup& ShowDialog() {
        setup_->Show();
        RunQueue();
        settings.log.clear();
        return *setup_;
    }

    long Writes() const {
        return static_cast<long>(std::count_if(settings.log.begin(), settings.log.end(),
                                               [](const std::string& s) { return s[0] == 'w'; }));
    }
};

struct KeyCase {
    const char* name;
    // Puts the focus somewhere in the dialog.
    void (*focus)(TfrmSetup&);
    UINT key;
    long writes;       // settings written
    bool dialogShown;  // afterwards
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

void FocusSetBySetFocus(TfrmSetup& f) { SetFocus(f.bbtnSet.Handle()); }
void FocusReturnBySetFocus(TfrmSetup& f) { SetFocus(f.bbtnReturn.Handle()); }
void FocusSetByClick(TfrmSetup& f) {
    // A press and release of the mouse that moves off the button before the
    // release: the focus stays, nothing is clicked.
    SendMessageW(f.bbtnSet.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(f.bbtnSet.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
}
void FocusSetByTab(TfrmSetup& f) {
    SetFocus(f.rgMode.ItemHandle(0));
    PressKey(VK_TAB);
}
void FocusModeItem(TfrmSetup& f) { SetFocus(f.rgMode.ItemHandle(0)); }

const KeyCase kDialogKeys[] = {
    {"EnterOnSetFocusedBySetFocus", FocusSetBySetFocus, VK_RETURN, 3, true},
    {"EnterOnSetFocusedByAClick", FocusSetByClick, VK_RETURN, 3, true},
    {"EnterOnSetFocusedByTab", FocusSetByTab, VK_RETURN, 3, true},
    {"SpaceOnSet", FocusSetBySetFocus, VK_SPACE, 3, true},
    {"EnterOnReturnFocusedBySetFocus", FocusReturnBySetFocus, VK_RETURN, 0, false},
    {"SpaceOnReturn", FocusReturnBySetFocus, VK_SPACE, 0, false},
    {"EnterOnARadioItemPressesNothing", FocusModeItem, VK_RETURN, 0, true},
    {"EscClosesTheDialog", FocusSetBySetFocus, VK_ESCAPE, 0, false},
};

class DialogKey : public Keyboard, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKey, DoesWhatTheFocusedControlSays) {
    const KeyCase& c = GetParam();
    TfrmSetup& form = ShowDialog();
    c.focus(form);
    RunQueue();
    settings.log.clear();
    PressKey(c.key);
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(form.Visible(), c.dialogShown);
    EXPECT_TRUE(meter_->Visible());
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKey, ::testing::ValuesIn(kDialogKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The meter's one button, given the focus as the meter does when it is
// activated again.
TEST_F(Keyboard, EnterOnTheMetersFocusedButtonOpensTheDialog) {
    SetFocus(meter_->bbtnSystem.Handle());
    PressKey(VK_RETURN);
    EXPECT_TRUE(setup_->Visible());
    setup_->Hide();
}

// EnableWindow called by another thread or program: the focus, which only
// the window's own thread can take away, stays on the disabled window.
// WM_ENABLE is sent to this thread, which takes it while waiting.
void DisableFromOutside(HWND hwnd) {
    ASSERT_TRUE(RunOnAnotherThread([hwnd] { EnableWindow(hwnd, FALSE); }));
}

// A way a push button can be pressed, tried on 設定 once it is disabled.
struct PressCase {
    const char* name;
    void (*press)(TfrmSetup&);
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

void DisabledSetReachedByTab(TfrmSetup& f) {
    FocusSetByTab(f);
    DisableFromOutside(f.bbtnSet.Handle());
    ASSERT_EQ(GetFocus(), f.bbtnSet.Handle()) << "the focus left the button";
}

const PressCase kDisabledPresses[] = {
    {"EnterAfterTheTab",
     [](TfrmSetup& f) {
         DisabledSetReachedByTab(f);
         PressKey(VK_RETURN);
     }},
    {"SpaceAfterTheTab",
     [](TfrmSetup& f) {
         DisabledSetReachedByTab(f);
         PressKey(VK_SPACE);
     }},
    {"EnterAfterSetFocus",
     [](TfrmSetup& f) {
         SetFocus(f.bbtnSet.Handle());
         DisableFromOutside(f.bbtnSet.Handle());
         PressKey(VK_RETURN);
     }},
    {"BmClick",
     [](TfrmSetup& f) {
         DisableFromOutside(f.bbtnSet.Handle());
         SendMessageW(f.bbtnSet.Handle(), BM_CLICK, 0, 0);
     }},
    {"ClickedNotification",
     [](TfrmSetup& f) {
         DisableFromOutside(f.bbtnSet.Handle());
         SendMessageW(f.Handle(), WM_COMMAND,
                      MAKEWPARAM(GetDlgCtrlID(f.bbtnSet.Handle()), BN_CLICKED),
                      reinterpret_cast<LPARAM>(f.bbtnSet.Handle()));
     }},
};

class DisabledButton : public Keyboard, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DisabledButton, IsNotPressed) {
    TfrmSetup& form = ShowDialog();
    GetParam().press(form);
    RunQueue();
    EXPECT_EQ(Writes(), 0) << "the disabled 設定 was pressed";
    EXPECT_TRUE(form.Visible());
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Routes, DisabledButton, ::testing::ValuesIn(kDisabledPresses),
                         [](const auto& info) { return std::string(info.param.name); });

// The default-button frame promises what Enter presses: it is on the
// focused, enabled push button, or on none.
struct FrameCase {
    const char* name;
    void (*route)(TfrmSetup&);
    const char* framed;  // "bbtnSet", "bbtnReturn" or nullptr
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

bool Framed(HWND button) {
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void ClickModeItem(TfrmSetup& f) {
    HWND item = f.rgMode.ItemHandle(1);
    SendMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

const FrameCase kFrames[] = {
    {"TabOntoSet", FocusSetByTab, "bbtnSet"},
    {"TabOntoSetThenAClickOnAModeItem",
     [](TfrmSetup& f) {
         FocusSetByTab(f);
         ClickModeItem(f);
     },
     nullptr},
    {"TabOntoSetThenDisabledFromOutside",
     [](TfrmSetup& f) {
         FocusSetByTab(f);
         DisableFromOutside(f.bbtnSet.Handle());
     },
     nullptr},
    {"TabOntoSetThenSetFocusOnReturn",
     [](TfrmSetup& f) {
         FocusSetByTab(f);
         SetFocus(f.bbtnReturn.Handle());
     },
     nullptr},
};

class DefaultFrame : public Keyboard, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DefaultFrame, IsOnTheButtonEnterPressesOrOnNone) {
    const FrameCase& c = GetParam();
    TfrmSetup& form = ShowDialog();
    c.route(form);
    RunQueue();
    const std::string framed = c.framed ? c.framed : "(none)";
    EXPECT_EQ(Framed(form.bbtnSet.Handle()), framed == "bbtnSet");
    EXPECT_EQ(Framed(form.bbtnReturn.Handle()), framed == "bbtnReturn");
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Routes, DefaultFrame, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
