#include <gtest/gtest.h>
#include <windows.h>

#include "Fakes.h"
#include "UMain.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "platform/ShiftJis.h"
#include "resource.h"

namespace {

TEST(GuardHidden, ReportsWhatAHandlerThrowsAndGoesOn) {
    ReportedErrors().clear();
    int after = 0;
    EXPECT_FALSE(Guard([] { throw EConvertError("'x' は整数ではありません"); }));
    EXPECT_FALSE(Guard([] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(Guard([&] { after = 1; }));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"'x' は整数ではありません.", "broken."}));
}

// A form whose own handling of WM_CLOSE throws.
class ThrowingCloseForm : public TForm {
public:
    ThrowingCloseForm()
        : TForm(TestApplication(), {L"ThrowingCloseForm",
                                    0,
                                    0,
                                    50,
                                    20,
                                    WS_POPUP | WS_CAPTION,
                                    clBtnFace,
                                    {"ＭＳ Ｐゴシック", 12, false},
                                    0}) {}

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CLOSE) throw EOutOfResources("閉じられません");
        return TForm::WndProc(msg, wParam, lParam);
    }
};

TEST(GuardHidden, AnErrorWhileClosingIsReportedAndTheFormStays) {
    ReportedErrors().clear();
    ThrowingCloseForm form;
    HWND hwnd = form.Handle();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    // Handed on to the default handling, the close would destroy the window
    // under its object.
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(form.Handle(), hwnd);
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"閉じられません."});
}

// The real box, read back from inside while it is open.
struct OpenBox {
    std::wstring caption, text;
    bool hasIcon = false;
    bool formEnabled = true;
    HWND owner = nullptr;
};
OpenBox seen;
HWND watchedForm = nullptr;
HHOOK hook = nullptr;
bool refuseApplicationWindow = false;  // the system refuses to make it

BOOL CALLBACK FindStopIcon(HWND child, LPARAM found) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) ==
            LoadIconW(nullptr, IDI_HAND)) {
        *reinterpret_cast<bool*>(found) = true;
    }
    return TRUE;
}

bool HasStopIcon(HWND box) {
    bool found = false;
    EnumChildWindows(box, FindStopIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

LRESULT CALLBACK WatchBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && refuseApplicationWindow) {
        wchar_t cls[16] = {};
        GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 16);
        if (std::wstring(cls) == L"TApplication") return 1;
    }
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (std::wstring(cls) == L"#32770") {
            wchar_t buffer[256] = {};
            GetWindowTextW(box, buffer, 256);
            seen.caption = buffer;
            GetDlgItemTextW(box, 0xFFFF, buffer, 256);
            seen.text = buffer;
            seen.hasIcon = HasStopIcon(box);
            seen.formEnabled = IsWindowEnabled(watchedForm) != FALSE;
            seen.owner = GetWindow(box, GW_OWNER);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

TEST(ErrorBox, ShowsTheTextUnderTheTitleWithTheProgramsWindowsDisabled) {
    FakeSettings settings;
    const InstalledSettings installedSettings(settings);
    TMadeForm<TfrmMain> form(TestApplication());
    const InstalledMeterDisplay installedDisplay(form);
    form.Show();
    TMadeForm<TfrmMain> other(
        TestApplication());  // a second shown window of the program, not the owner
    other.Show();
    SetActiveWindow(form.Handle());
    HWND active = GetActiveWindow();

    watchedForm = other.Handle();
    hook = SetWindowsHookExW(WH_CBT, WatchBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    {
        const InstalledErrorBox systemBox(nullptr, &ErrorBoxRecorder());
        ReportError(EOutOfResources("タイマーを取得できません"));
    }
    UnhookWindowsHookEx(hook);

    EXPECT_EQ(seen.caption, L"こもれび");
    EXPECT_EQ(Narrow(seen.text), "タイマーを取得できません.");
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_EQ(seen.owner, active ? active : TestApplication().Handle());
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    EXPECT_EQ(GetActiveWindow(), active);
}

// The first thing the program does can fail already; its box carries the
// title all the same.
TEST(ErrorBox, AnErrorWhileTheApplicationIsMadeIsCaptionedWithTheTitle) {
    SetErrorBoxCaption("");  // as when the program starts
    seen = OpenBox{};
    watchedForm = nullptr;
    hook = SetWindowsHookExW(WH_CBT, WatchBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    refuseApplicationWindow = true;
    {
        const InstalledErrorBox systemBox(nullptr, &ErrorBoxRecorder());
        TApplication app;
        EXPECT_FALSE(Guard([&] { app.Initialize("こもれび", IDI_KOMOREBI); }));
    }
    refuseApplicationWindow = false;
    UnhookWindowsHookEx(hook);
    SetErrorBoxCaption(TestApplication().Title());

    EXPECT_EQ(Narrow(seen.text), "ウィンドウを作成できません.");
    EXPECT_EQ(seen.caption, L"こもれび");
}

}  // namespace
