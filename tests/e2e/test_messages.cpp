// Messages that another program sends, as any program can, with values no
// system would put in them: to both forms and every control. Each is sent
// with SendForeign, so a fault in the program fails the test even where the
// system swallows it; afterwards the program must keep its size, go on
// refreshing and save at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlIds.h"
#include "MessageCatalogue.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

// Under Wine 8 only the DPI changes arrive from another process: a message
// with a null pointer is not delivered across processes at all, so the form
// tests send those in-process.
std::vector<TMalformed> ArrivingFromAnotherProcess() {
    std::vector<TMalformed> out;
    for (const TMalformed& m : MessagesLackingTheirPointer()) {
        if (Describe(m.msg).kind == TKind::Dpi) out.push_back(m);
    }
    return out;
}

class MalformedMessage : public ::testing::TestWithParam<TMalformed> {};

// Every panel shows a figure again after it was overwritten: only a tick
// writes one.
::testing::AssertionResult Refreshes(Program& p, HWND meter) {
    const HWND panels[] = {FindControl(meter, ControlId::pnlPhys),
                           FindControl(meter, ControlId::pnlVirtual)};
    for (HWND panel : panels) {
        if (auto sent = p.SendForeign(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"),
                                      "WM_SETTEXT(-)");
            !sent)
            return sent;
    }
    return WaitUntil(
               [&] {
                   for (HWND panel : panels) {
                       const std::wstring t = TextOf(panel);
                       if (t.size() <= 2 || t.compare(t.size() - 2, 2, L"MB") != 0) return false;
                   }
                   return true;
               },
               3000)
               ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "the meter no longer refreshes";
}

TEST_P(MalformedMessage, IsIgnoredByBothFormsAndEveryControl) {
    const TMalformed& m = GetParam();
    Program p;
    p.WriteIni("[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=1\r\n表示=1\r\n");
    p.Start();
    HWND meter = p.WaitTop(kMeterClass, 10000, true);
    ASSERT_NE(meter, nullptr) << "no visible meter window";
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    // The dialog's controls are made at its first showing.
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    ASSERT_TRUE(IsWindowVisible(setup));

    std::vector<HWND> targets{meter, setup};
    for (HWND form : {meter, setup}) {
        for (HWND control : Descendants(form)) targets.push_back(control);
    }
    ASSERT_GE(targets.size(), 2u + 3u + 11u);  // the forms, 3 and 11 controls
    for (HWND target : targets)
        ASSERT_TRUE(p.SendForeign(target, m.msg, m.wParam, 0, m.name.c_str()));

    const SIZE meterClient = ClientSizeOf(meter), setupClient = ClientSizeOf(setup);
    EXPECT_EQ(meterClient.cx, 104);
    EXPECT_EQ(meterClient.cy, 37);
    EXPECT_EQ(setupClient.cx, 232);
    EXPECT_EQ(setupClient.cy, 101);
    EXPECT_TRUE(Refreshes(p, meter));

    ASSERT_TRUE(
        SetWindowPos(meter, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    PostMessageW(meter, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
    const auto ini = p.ReadIni();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->substr(0, ini->find("[設定]")), "[フォーム位置]\r\nX=30\r\nY=40\r\n");
}

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessage,
                         ::testing::ValuesIn(ArrivingFromAnotherProcess()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

constexpr char kIni[] =
    "[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=1\r\n表示=1\r\n";

// The program with its meter showing figures and its dialog opened once, so
// that every window of both forms exists.
class ForeignMessages : public ::testing::Test {
protected:
    virtual std::string Ini() const { return kIni; }

    void SetUp() override {
        p.WriteIni(Ini());
        meter = p.StartShowingFigures();
        ASSERT_NE(meter, nullptr) << "no meter showing figures";
        setup = p.FindTop(kSetupClass);
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
        ASSERT_TRUE(IsWindowVisible(setup));
        phys = FindControl(meter, ControlId::pnlPhys);
        virt = FindControl(meter, ControlId::pnlVirtual);
        ASSERT_TRUE(phys && virt);
    }

    // The program lives on as it was: the meter at the position it was
    // moved to, refreshing, and at its close saving that position and ending
    // with 0.
    void ExpectItSavesAndEnds() {
        EXPECT_TRUE(IsWindow(phys) && IsWindow(virt)) << "a panel's window is gone";
        EXPECT_TRUE(Refreshes(p, meter));
        ExpectItMovesSavesAndEnds(p, meter);
    }

    Program p;
    HWND meter = nullptr, setup = nullptr, phys = nullptr, virt = nullptr;
};

// The system sends WM_NCCREATE and WM_CREATE once, while it makes the window;
// another program's later ones are ignored, whatever they carry: the creation
// parameters that name a window's object, a text and a class that are no
// strings, or readable memory of the program's where an object could be,
// which must not take the meter over.
TEST_F(ForeignMessages, CreationMessagesAfterCreationAreIgnored) {
    CREATESTRUCTW bogus{};
    bogus.lpCreateParams = reinterpret_cast<void*>(1);
    bogus.lpszName = reinterpret_cast<LPCWSTR>(1);
    bogus.lpszClass = reinterpret_cast<LPCWSTR>(1);
    for (HWND target : p.EveryWindow()) {
        for (UINT msg : {WM_NCCREATE, WM_CREATE}) {
            ASSERT_TRUE(
                p.SendForeign(target, msg, 0, reinterpret_cast<LPARAM>(&bogus),
                              msg == WM_NCCREATE ? "WM_NCCREATE(1, 1, 1)" : "WM_CREATE(1, 1, 1)"));
        }
    }

    CREATESTRUCTW panels{};
    const unsigned char object[64] = {};
    panels.lpCreateParams = reinterpret_cast<void*>(p.Place(object, sizeof object));
    ASSERT_NE(panels.lpCreateParams, nullptr);
    panels.lpszName = L"乗っ取り";
    panels.lpszClass = kMeterClass;
    RECT r = WindowRectOf(meter);
    panels.x = r.left;
    panels.y = r.top;
    panels.cx = r.right - r.left;
    panels.cy = r.bottom - r.top;
    for (HWND target : {meter, virt, setup}) {
        for (UINT msg : {WM_NCCREATE, WM_CREATE}) {
            ASSERT_TRUE(p.SendForeign(target, msg, 0, reinterpret_cast<LPARAM>(&panels),
                                      msg == WM_NCCREATE ? "WM_NCCREATE(readable memory)"
                                                         : "WM_CREATE(readable memory)"));
        }
    }
    EXPECT_EQ(TextOf(meter).find(L"乗っ取り"), std::wstring::npos);
    const SIZE client = ClientSizeOf(meter);
    EXPECT_EQ(client.cx, 104);
    EXPECT_EQ(client.cy, 37);
    ExpectItSavesAndEnds();
}

// The meter laid out at one scale: the design (UMain.cpp) times dpi / 96.
struct MeterAt {
    UINT dpi;
    SIZE client;
    RECT phys, virt;  // in the meter's client area
    int panelFont;    // character height
};

const MeterAt kMeterAt96{96, {104, 37}, {35, 0, 100, 17}, {35, 18, 100, 35}, 11};
const MeterAt kMeterAt144{144, {156, 56}, {53, 0, 151, 26}, {53, 27, 151, 53}, 17};
const MeterAt kMeterAt192{192, {208, 74}, {70, 0, 200, 34}, {70, 36, 200, 70}, 22};

void ExpectMeterAt(HWND meter, const MeterAt& at) {
    SCOPED_TRACE("the meter at " + std::to_string(at.dpi) + " dpi");
    const SIZE client = ClientSizeOf(meter);
    EXPECT_EQ(client.cx, at.client.cx);
    EXPECT_EQ(client.cy, at.client.cy);
    const HWND panels[] = {FindControl(meter, ControlId::pnlPhys),
                           FindControl(meter, ControlId::pnlVirtual)};
    const RECT rects[] = {at.phys, at.virt};
    for (int i = 0; i < 2; ++i) {
        const RECT got = RectInParent(panels[i]);
        EXPECT_TRUE(EqualRect(&got, &rects[i])) << "panel " << i << " at " << got.left << ","
                                                << got.top << "-" << got.right << "," << got.bottom;
        EXPECT_EQ(FontHeightOf(panels[i]), at.panelFont) << "panel " << i;
    }
}

// Windows scales from 100 % to 500 %, so no screen has a DPI outside 96 to
// 480: such a change is ignored whole. One at a screen's DPI whose rectangle
// is another program's pointer (here 1) is taken without it: the meter keeps
// its place and is laid out wholly at the new scale. One posted is never
// followed.
TEST_F(ForeignMessages, ADpiChangeOnlyForAScreensDpiAndWhole) {
    const RECT before = WindowRectOf(meter);
    for (UINT dpi : {1u, 24u, 48u, 95u, 481u, 65535u}) {
        const std::string name = "WM_DPICHANGED(" + std::to_string(dpi) + ", 0)";
        for (HWND target : p.EveryWindow())
            ASSERT_TRUE(
                p.SendForeign(target, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0, name.c_str()));
    }
    ExpectMeterAt(meter, kMeterAt96);

    for (HWND target : p.EveryWindow())
        ASSERT_TRUE(
            p.SendForeign(target, WM_DPICHANGED, MAKEWPARAM(144, 144), 1, "WM_DPICHANGED(144, 1)"));
    ExpectMeterAt(meter, kMeterAt144);
    RECT after = WindowRectOf(meter);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);

    // A posted one is another program's (the system only sends it): the loop
    // drops it whole.
    ASSERT_TRUE(PostMessageW(meter, WM_DPICHANGED, MAKEWPARAM(192, 192), 1));
    // The probe's message, posted after it, comes after it.
    ASSERT_TRUE(p.SendFromItsThread(meter, WM_NULL, 0, 0, "WM_NULL"));
    ASSERT_TRUE(p.NoFaultSoFar()) << "after a posted WM_DPICHANGED(192, 1)";
    ExpectMeterAt(meter, kMeterAt144);
    after = WindowRectOf(meter);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    ExpectItSavesAndEnds();
}

// Esc reaches a form as WM_COMMAND(IDCANCEL) naming no control (lParam 0)
// and hides the dialog. Another program's IDCANCEL naming a window is no Esc:
// the open dialog stays, with its edits.
TEST_F(ForeignMessages, ACancelNamingAWindowLeavesTheDialogOpen) {
    HWND ud = FindControl(setup, ControlId::udSec);
    ASSERT_NE(ud, nullptr);
    const int position = UpDownPosition(ud);
    ASSERT_TRUE(PressArrow(ud, true));
    ASSERT_EQ(UpDownPosition(ud), position + 1) << "the edit was not made";

    for (HWND named : {meter, p.FindTop(kAppClass)}) {
        ASSERT_NE(named, nullptr);
        ASSERT_TRUE(p.SendForeign(setup, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(named), "WM_COMMAND(IDCANCEL, hwnd)"));
        EXPECT_TRUE(IsWindowVisible(setup))
            << "closed by an IDCANCEL naming a " << Utf8(ClassOf(named));
    }
    // The user goes back to the dialog: a dialog that was closed comes back
    // with the stored settings.
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    EXPECT_EQ(UpDownPosition(ud), position + 1) << "the edit was lost";

    ASSERT_TRUE(
        p.SendForeign(setup, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0, "WM_COMMAND(IDCANCEL)"));
    EXPECT_FALSE(IsWindowVisible(setup)) << "Esc's IDCANCEL did not close the dialog";
    ExpectItSavesAndEnds();
}

// No tick changes a figure during the test: the meter refreshes once a
// minute.
class QuietForeignMessages : public ForeignMessages {
protected:
    std::string Ini() const override {
        return "[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=60\r\n表示=1\r\n";
    }
};

// The value changes that a screen reader hears from the program, as it hears
// them: through an out-of-context event hook, in this process.
class ValueChanges {
public:
    ValueChanges(DWORD pid, HWND of) {
        of_ = of;
        count_ = 0;
        hook_ = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Note,
                                pid, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~ValueChanges() {
        if (hook_) UnhookWinEvent(hook_);
    }
    bool Hooked() const { return hook_ != nullptr; }
    // The events so far, after those on their way have come (the hook's
    // thread gets them as messages).
    int Count(DWORD waitMs = 500) const {
        const ULONGLONG end = GetTickCount64() + waitMs;
        do {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            Sleep(10);
        } while (GetTickCount64() < end);
        return count_;
    }

private:
    static void CALLBACK Note(HWINEVENTHOOK, DWORD, HWND w, LONG object, LONG child, DWORD, DWORD) {
        if (w == of_ && object == OBJID_CLIENT && child == CHILDID_SELF) ++count_;
    }
    static inline HWND of_ = nullptr;
    static inline int count_ = 0;
    HWINEVENTHOOK hook_ = nullptr;
};

// A panel announces its figure only when it changes: another program's
// WM_SETTEXT of the text it already shows announces nothing, and one of
// another text is announced once.
TEST_F(QuietForeignMessages, APanelsOwnTextWrittenAgainAnnouncesNoChange) {
    const std::wstring shown = TextOf(phys);
    ASSERT_FALSE(shown.empty());
    ValueChanges changes(p.Pid(), phys);
    ASSERT_TRUE(changes.Hooked());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p.SendForeign(phys, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()),
                                  "WM_SETTEXT(its own text)"));
    }
    EXPECT_EQ(changes.Count(), 0) << "the panel announced a change of \"" << Utf8(shown)
                                  << "\" to itself";
    ASSERT_EQ(TextOf(phys), shown) << "a tick changed the figure meanwhile";

    ASSERT_TRUE(p.SendForeign(phys, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"),
                              "WM_SETTEXT(another text)"));
    EXPECT_EQ(changes.Count(), 1) << "a change of the text was not announced once";
    CloseAndExpectExit0(p, meter);
}

}  // namespace
