// The settings dialog of the real Komorebi.exe, driven from outside: opened
// by the meter's system button, edited, set, hidden and shown again, and the
// settings file's bytes after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "ControlIds.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

std::string Settings(const char* mode, const char* interval, const char* type) {
    return std::string("[設定]\r\nモード=") + mode + "\r\n間隔=" + interval + "\r\n表示=" + type +
           "\r\n";
}

// The program started with a settings file, its meter up and refreshed.
struct Running {
    Program p;
    HWND meter = nullptr;
    HWND setup = nullptr;  // created hidden at start-up

    explicit Running(const std::string& ini) {
        p.WriteIni(ini);
        meter = p.StartShowingFigures();
        if (meter) setup = p.FindTop(kSetupClass);
    }
    HWND Dialog(int id) const { return FindControl(setup, id); }
    bool PressSystem() const { return Click(FindControl(meter, ControlId::bbtnSystem)); }
    bool DialogShown() const { return setup && IsWindowVisible(setup); }
    void CloseAndExpectExit0() { e2e::CloseAndExpectExit0(p, meter); }
};

// The key as the program's message loop gets it, at the control with the
// focus; no foreground window is needed.
void PressEsc(HWND control) {
    PostMessageW(control, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(control, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

#define ASSERT_RUNNING(r)                                                 \
    ASSERT_NE((r).meter, nullptr) << "no visible meter window";           \
    ASSERT_NE((r).setup, nullptr) << "no settings dialog after start-up"; \
    ASSERT_FALSE(IsWindowVisible((r).setup)) << "the dialog is shown at start-up"

}  // namespace

TEST(Setup, TheSystemButtonOpensTheDialogCentredAndModeless) {
    Running r(Position(10, 20));
    ASSERT_RUNNING(r);
    HWND app = r.p.FindTop(kAppClass);

    ASSERT_TRUE(r.PressSystem());
    ASSERT_TRUE(r.DialogShown()) << "the dialog is not shown after the click was handled";
    EXPECT_EQ(Utf8(TextOf(r.setup)), u8"設定");
    EXPECT_EQ(GetWindow(r.setup, GW_OWNER), app)
        << "owned by the application window: no taskbar entry";
    SIZE client = ClientSizeOf(r.setup);
    EXPECT_EQ(client.cx, 232);
    EXPECT_EQ(client.cy, 101);
    RECT w = WindowRectOf(r.setup);
    const LONG width = w.right - w.left, height = w.bottom - w.top;
    EXPECT_EQ(w.left, std::max<LONG>(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2));
    EXPECT_EQ(w.top, std::max<LONG>(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2));

    // No settings section in the file: the defaults.
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgModeUsed)));
    EXPECT_FALSE(IsChecked(r.Dialog(ControlId::rgModeFree)));
    EXPECT_EQ(UpDownPosition(r.Dialog(ControlId::udSec)), 1);
    EXPECT_EQ(Utf8(TextOf(r.Dialog(ControlId::pnlSec))), "1");
    EXPECT_FALSE(IsChecked(r.Dialog(ControlId::rgTypeBytes)));
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgTypeMB)));
    EXPECT_FALSE(IsWindowEnabled(r.Dialog(ControlId::rgTypeMB)));

    // Modeless: both windows take input.
    EXPECT_TRUE(IsWindowEnabled(r.meter));
    EXPECT_TRUE(IsWindowEnabled(r.setup));

    r.CloseAndExpectExit0();
    ExpectIni(r.p, Position(10, 20));  // the dialog stored nothing
}

// With an interval of 60 s no tick can come during the test: what the meter
// shows after the set, the set itself showed.
TEST(Setup, SettingFreeMemoryStoresModeOneAndTurnsTheCaptionAtOnce) {
    Running r(Position(10, 20) + Settings("0", "60", "1"));
    ASSERT_RUNNING(r);
    ASSERT_EQ(Utf8(TextOf(r.meter)), u8"使用");
    HWND phys = FindControl(r.meter, ControlId::pnlPhys);
    const std::wstring usedPhys = TextOf(phys);

    ASSERT_TRUE(r.PressSystem());
    ASSERT_TRUE(Click(r.Dialog(ControlId::rgModeFree)));
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgModeFree)));
    EXPECT_FALSE(IsChecked(r.Dialog(ControlId::rgModeUsed)));
    ASSERT_TRUE(Click(r.Dialog(ControlId::bbtnSet)));

    EXPECT_EQ(Utf8(TextOf(r.meter)), u8"空き");
    EXPECT_NE(TextOf(phys), usedPhys) << "the figures still show memory in use";
    EXPECT_TRUE(r.DialogShown()) << "the dialog stays open after a set";
    ExpectIni(r.p, Position(10, 20) + Settings("1", "60", "1"));

    r.CloseAndExpectExit0();
    ExpectIni(r.p, Position(10, 20) + Settings("1", "60", "1"));
}

TEST(Setup, ABadSavedIntervalShowsTheErrorBoxBeforeTheDialog) {
    Running r(Position(10, 20));
    ASSERT_RUNNING(r);
    // Read each time the dialog is shown: broken after the meter came up.
    r.p.WriteIni(Position(10, 20) + Settings("1", "abc", "0"));

    PostClick(FindControl(r.meter, ControlId::bbtnSystem));
    HWND box = nullptr;
    bool dialogFirst = false;
    WaitUntil(
        [&] {
            box = r.p.FindTop(kBoxClass);
            if (IsWindowVisible(r.setup)) dialogFirst = true;
            return box || dialogFirst || !r.p.Running();
        },
        10000, 5);
    ASSERT_FALSE(dialogFirst) << "the dialog was visible before the error box";
    ASSERT_NE(box, nullptr) << "no error box";
    MessageBoxView v = ReadMessageBox(box);
    EXPECT_EQ(Utf8(v.caption), u8"こもれび");
    EXPECT_EQ(Utf8(v.text), u8"'abc' は整数ではありません.");
    EXPECT_FALSE(IsWindowVisible(r.setup)) << "the dialog came up while the error box was open";

    PostClick(FindControl(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return r.DialogShown(); }, 5000))
        << "no dialog after the error box";
    // The saved mode, then the failing interval: the designed position, panel
    // and type stay.
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgModeFree)));
    EXPECT_EQ(UpDownPosition(r.Dialog(ControlId::udSec)), 1);
    EXPECT_EQ(Utf8(TextOf(r.Dialog(ControlId::pnlSec))), "1");
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgTypeMB)));
    EXPECT_EQ(r.p.FindTop(kBoxClass), nullptr) << "a second error box";

    r.CloseAndExpectExit0();
}

TEST(Setup, EditsHiddenWithoutASetAreNotStoredAndTheNextShowingShowsTheFile) {
    enum class Way { ReturnButton, CloseBox, Esc };
    const struct {
        const char* how;
        Way way;
    } ways[] = {
        {"return button", Way::ReturnButton}, {"close box", Way::CloseBox}, {"Esc", Way::Esc}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const std::string ini = Position(10, 20) + Settings("0", "5", "1");
        Running r(ini);
        ASSERT_RUNNING(r);
        ASSERT_TRUE(r.PressSystem());
        ASSERT_TRUE(Click(r.Dialog(ControlId::rgModeFree)));
        ASSERT_TRUE(PressArrow(r.Dialog(ControlId::udSec), true));
        ASSERT_EQ(Utf8(TextOf(r.Dialog(ControlId::pnlSec))), "6");

        switch (way.way) {
            case Way::ReturnButton: ASSERT_TRUE(Click(r.Dialog(ControlId::bbtnReturn))); break;
            case Way::CloseBox: PostMessageW(r.setup, WM_SYSCOMMAND, SC_CLOSE, 0); break;
            case Way::Esc: PressEsc(r.Dialog(ControlId::rgModeFree)); break;
        }
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(r.setup); }, 5000)) << "not hidden";
        EXPECT_TRUE(r.p.Running());
        EXPECT_TRUE(IsWindowVisible(r.meter));
        EXPECT_EQ(Utf8(TextOf(r.meter)), u8"使用") << "the edits were applied";
        ExpectIni(r.p, ini);

        if (way.way == Way::Esc) {
            // On the meter Esc does nothing: it is no dialog to close.
            PressEsc(FindControl(r.meter, ControlId::bbtnSystem));
            Sleep(300);
            EXPECT_TRUE(r.p.Running());
            EXPECT_TRUE(IsWindowVisible(r.meter));
        }

        ASSERT_TRUE(r.PressSystem());
        ASSERT_TRUE(r.DialogShown());
        EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgModeUsed)));
        EXPECT_FALSE(IsChecked(r.Dialog(ControlId::rgModeFree)));
        EXPECT_EQ(UpDownPosition(r.Dialog(ControlId::udSec)), 5);
        EXPECT_EQ(Utf8(TextOf(r.Dialog(ControlId::pnlSec))), "5");

        r.CloseAndExpectExit0();
        ExpectIni(r.p, ini);
    }
}

TEST(Setup, TheSystemButtonWhileTheDialogIsShownKeepsUnsavedEdits) {
    Running r(Position(10, 20) + Settings("0", "1", "1"));
    ASSERT_RUNNING(r);
    ASSERT_TRUE(r.PressSystem());
    ASSERT_TRUE(Click(r.Dialog(ControlId::rgModeFree)));
    ASSERT_TRUE(PressArrow(r.Dialog(ControlId::udSec), true));
    // Changed in the file meanwhile: a reload would show these.
    r.p.WriteIni(Position(10, 20) + Settings("0", "9", "0"));

    ASSERT_TRUE(r.PressSystem());
    EXPECT_TRUE(r.DialogShown());
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgModeFree)));
    EXPECT_EQ(UpDownPosition(r.Dialog(ControlId::udSec)), 2);
    EXPECT_EQ(Utf8(TextOf(r.Dialog(ControlId::pnlSec))), "2");
    EXPECT_TRUE(IsChecked(r.Dialog(ControlId::rgTypeMB)));
    EXPECT_EQ(r.p.FindTop(kBoxClass), nullptr);

    r.CloseAndExpectExit0();
}

TEST(Setup, ClosingTheProgramWithTheDialogOpenSavesThePosition) {
    Running r(Position(10, 20));
    ASSERT_RUNNING(r);
    ASSERT_TRUE(r.PressSystem());
    ASSERT_TRUE(r.DialogShown());
    ASSERT_TRUE(
        SetWindowPos(r.meter, nullptr, 77, 88, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));

    r.CloseAndExpectExit0();
    ExpectIni(r.p, Position(77, 88));  // and nothing from the dialog
}

// Minimising takes the whole program off the screen, the open dialog too, and
// restoring brings back both.
TEST(Setup, MinimisingWithTheDialogShownTakesItAlongAndRestoreBringsItBack) {
    Running r(Position(10, 20));
    ASSERT_RUNNING(r);
    HWND app = r.p.FindTop(kAppClass);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(r.PressSystem());
    ASSERT_TRUE(r.DialogShown());

    SendMessageW(r.meter, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the meter's minimise box
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(app); }, 5000)) << "not minimised";
    EXPECT_FALSE(IsWindowVisible(r.meter));
    EXPECT_FALSE(r.DialogShown()) << "the dialog stayed on the screen";

    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);  // the taskbar entry
    ASSERT_TRUE(WaitUntil([&] { return !IsIconic(app); }, 5000)) << "not restored";
    EXPECT_TRUE(IsWindowVisible(r.meter));
    EXPECT_TRUE(r.DialogShown()) << "the dialog did not come back";
    r.CloseAndExpectExit0();
}

// At exit the dialog goes first, the meter after it: the box of the meter's
// failed save (a folder where the file would be) comes with the dialog gone.
TEST(Setup, AtExitTheDialogIsGoneBeforeTheMeterSaves) {
    Program p;
    ASSERT_TRUE(CreateDirectoryW(p.IniPath().c_str(), nullptr));
    p.Start();
    HWND meter = p.WaitTop(kMeterClass, 10000, true);
    ASSERT_NE(meter, nullptr) << "no visible meter window";
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    ASSERT_TRUE(IsWindowVisible(setup));

    PostMessageW(meter, WM_CLOSE, 0, 0);
    HWND box = p.WaitTop(kBoxClass, 10000, true);
    ASSERT_NE(box, nullptr) << "no error box for the failed save at exit";
    EXPECT_FALSE(IsWindow(setup) && IsWindowVisible(setup))
        << "the dialog is still on the screen under the meter's box";
    PostClick(FindControl(box, IDOK));
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
}

// The error box runs a message loop of its own, and the meter's ticks go on
// behind it; once it is dismissed the program works as before.
TEST(Setup, TheMeterGoesOnRefreshingWhileTheErrorBoxOfAFailedSetIsOpen) {
    const std::string ini = Position(10, 20) + Settings("0", "1", "0");  // bytes, every second
    Running r(ini);
    ASSERT_RUNNING(r);
    HWND phys = FindControl(r.meter, ControlId::pnlPhys),
         virt = FindControl(r.meter, ControlId::pnlVirtual);
    ASSERT_TRUE(r.PressSystem());
    // Held open without sharing, the file cannot be read, so the set's first
    // write fails.
    HANDLE held =
        CreateFileW(r.p.IniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PostClick(r.Dialog(ControlId::bbtnSet));
    HWND box = nullptr;
    const bool boxCame = WaitUntil([&] { return (box = r.p.FindTop(kBoxClass)) != nullptr; });
    if (!boxCame) CloseHandle(held);
    ASSERT_TRUE(boxCame) << "no error box for the failed write";
    EXPECT_EQ(ReadMessageBox(box).text,
              FromCp932("設定ファイル ") + r.p.IniPath() + FromCp932(" に書き込めません."));

    // A text no refresh writes: only a tick puts figures back.
    auto refreshed = [&] {
        for (HWND panel : {phys, virt}) {
            EXPECT_TRUE(r.p.SendForeign(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"),
                                        "WM_SETTEXT(-)"));
        }
        return WaitUntil(
            [&] {
                const std::wstring a = TextOf(phys), b = TextOf(virt);
                return a != L"-" && b != L"-" && a.size() > 4 && b.size() > 4 &&
                       a.compare(a.size() - 4, 4, L"byte") == 0 &&
                       b.compare(b.size() - 4, 4, L"byte") == 0;
            },
            3000);
    };
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_TRUE(refreshed()) << "no refresh while the box is open: \"" << Utf8(TextOf(phys))
                                 << "\", \"" << Utf8(TextOf(virt)) << '"';
        EXPECT_TRUE(IsWindowVisible(box)) << "the box went by itself";
    }

    PostClick(FindControl(box, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return r.p.FindTop(kBoxClass) == nullptr; }, 5000));
    CloseHandle(held);
    EXPECT_TRUE(refreshed()) << "no refresh after the box";
    ExpectIni(r.p, ini);  // the failed set wrote nothing
    ASSERT_TRUE(Click(r.Dialog(ControlId::rgModeFree)));
    ASSERT_TRUE(Click(r.Dialog(ControlId::bbtnSet)));
    ExpectIni(r.p, Position(10, 20) + Settings("1", "1", "0"));
    EXPECT_EQ(Utf8(TextOf(r.meter)), u8"空き");
    r.CloseAndExpectExit0();
}

// A folder in place of the settings file, as a user meets a folder he may not
// write to: the set still turns the meter at once and tells the failed write
// in one box; the exit tells it in one box too and ends with 0.
TEST(Setup, WithAnUnwritableFileASetStillAppliesAndEachFailedSaveIsToldOnce) {
    Program p;
    ASSERT_TRUE(CreateDirectoryW(p.IniPath().c_str(), nullptr));
    p.Start();
    HWND meter = p.WaitTop(kMeterClass, 10000, true);
    ASSERT_NE(meter, nullptr) << "no visible meter window";
    ASSERT_TRUE(WaitUntil([&] { return !TextOf(meter).empty(); }, 5000));
    ASSERT_EQ(Utf8(TextOf(meter)), u8"使用");
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    const std::wstring told =
        FromCp932("設定ファイル ") + p.IniPath() + FromCp932(" に書き込めません.");
    // Waits for the box, reads and dismisses it, and tells whether another
    // one came (or, with the program ending, whether it ended without one).
    auto oneBox = [&](const char* what) {
        HWND box = p.WaitTop(kBoxClass, 10000, true);
        ASSERT_NE(box, nullptr) << "no error box for the failed " << what;
        EXPECT_EQ(Utf8(ReadMessageBox(box).text), Utf8(told));
        PostClick(FindControl(box, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
        EXPECT_FALSE(
            WaitUntil([&] { return p.FindTop(kBoxClass) != nullptr || !p.Running(); }, 1000) &&
            p.FindTop(kBoxClass) != nullptr)
            << "a second box for the failed " << what;
    };

    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    ASSERT_TRUE(Click(FindControl(setup, ControlId::rgModeFree)));
    PostClick(FindControl(setup, ControlId::bbtnSet));
    oneBox("set");
    EXPECT_EQ(Utf8(TextOf(meter)), u8"空き") << "the meter did not follow the set";

    PostMessageW(meter, WM_CLOSE, 0, 0);
    oneBox("exit");
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
}
