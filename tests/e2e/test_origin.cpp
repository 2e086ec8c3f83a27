// Messages judged by where they come from. Another program's messages reach
// the program in two ways: sent (answered on the program's thread, while the
// sender waits) and posted (taken from the queue by the program's own loop,
// where a fault ends it). Neither may crash, freeze or steer it; the
// system's own messages, sent on the window's thread, still work.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <iostream>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "MessageCatalogue.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

constexpr char kIni[] =
    "[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=1\r\n表示=1\r\n";

// A pointer no program has: the first page is never mapped.
constexpr ULONG_PTR kBad = 0x10;

std::string Hex(UINT v) {
    char buf[16];
    const char digits[] = "0123456789ABCDEF";
    int n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) buf[n++] = digits[(v >> shift) & 0xF];
    buf[n] = 0;
    return std::string("0x") + buf;
}

// The meter showing figures, with its dialog opened once and both forms'
// hint windows made, so that every window of the program exists.
class Origin : public ::testing::Test {
protected:
    void SetUp() override {
        p.WriteIni(kIni);
        meter = p.StartShowingFigures();
        ASSERT_NE(meter, nullptr) << "no meter showing figures";
        setup = p.FindTop(kSetupClass);
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
        ASSERT_TRUE(IsWindowVisible(setup));
        // The hint windows come when the pointer first comes over a form.
        for (HWND form : {meter, setup}) {
            ASSERT_TRUE(p.SendForeign(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "WM_SETCURSOR"));
        }
        phys = FindControl(meter, ControlId::pnlPhys);
        virt = FindControl(meter, ControlId::pnlVirtual);
        ASSERT_TRUE(phys && virt);
    }

    // Every panel shows a figure again after it was overwritten: only a tick
    // writes one.
    ::testing::AssertionResult Refreshes() {
        for (HWND panel : {phys, virt}) {
            if (auto sent = p.SendForeign(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"),
                                          "WM_SETTEXT(-)");
                !sent)
                return sent;
        }
        return WaitUntil(
                   [&] {
                       for (HWND panel : {phys, virt}) {
                           const std::wstring t = TextOf(panel);
                           if (t.size() <= 2 || t.compare(t.size() - 2, 2, L"MB") != 0)
                               return false;
                       }
                       return true;
                   },
                   3000)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the meter no longer refreshes";
    }

    // What was posted has been taken from the queue, and faulted nothing: the
    // probe's own message, posted after it, has come (a sent one would be
    // answered first).
    ::testing::AssertionResult PostedTaken(const std::string& what) {
        if (auto sent = p.SendFromItsThread(meter, WM_NULL, 0, 0, "WM_NULL"); !sent)
            return sent << " after " << what;
        if (auto clean = p.NoFaultSoFar(); !clean) return clean << " after " << what;
        return ::testing::AssertionSuccess();
    }

    // The program lives on: refreshing, and at its close saving the place
    // it was moved to and ending with 0.
    void ExpectItSavesAndEnds() {
        ASSERT_TRUE(p.NoFaultSoFar());
        EXPECT_TRUE(IsWindow(phys) && IsWindow(virt)) << "a panel's window is gone";
        EXPECT_TRUE(Refreshes());
        ExpectItMovesSavesAndEnds(p, meter);
    }

    Program p;
    HWND meter = nullptr, setup = nullptr, phys = nullptr, virt = nullptr;
};

// Every message of the ranges of the controls the program hosts (buttons,
// the up-down, tooltips, statics, the common controls' own, and the dialog
// messages of our forms), as the table of messages has them
// (MessageCatalogue.h), with a pointer no program has in wParam and then in
// lParam, sent and posted to every window of the program.
TEST_F(Origin, EveryControlMessageWithABadPointerIsIgnored) {
    const std::vector<HWND> targets = p.EveryWindow();
    bool tooltips = false;
    for (HWND w : targets) tooltips = tooltips || ClassOf(w) == TOOLTIPS_CLASSW;
    ASSERT_TRUE(tooltips) << "no hint window was made";
    const std::vector<TMessageRange> ranges = ControlMessageRanges();
    ASSERT_FALSE(ranges.empty());
    int messages = 0, faulted = 0;
    std::vector<std::string> faults;
    for (const TMessageRange& range : ranges) {
        for (UINT msg = range.first; msg <= range.last; ++msg) {
            ++messages;
            for (int inLParam = 0; inLParam < 2; ++inLParam) {
                const WPARAM w = inLParam ? 0 : kBad;
                const LPARAM l = inLParam ? static_cast<LPARAM>(kBad) : 0;
                const std::string name =
                    range.name + Hex(msg) + (inLParam ? "(0, 0x10)" : "(0x10, 0)");
                for (HWND target : targets) {
                    if (!IsWindow(target)) continue;  // one the program itself let go
                    if (auto sent = p.SendForeign(target, msg, w, l, name.c_str()); !sent) {
                        ++faulted;
                        faults.push_back(sent.message());
                        ASSERT_TRUE(p.Running()) << sent.message();
                    }
                }
            }
        }
    }
    EXPECT_EQ(faulted, 0) << "of " << messages << " messages, twice each, to " << targets.size()
                          << " windows; the first: " << (faults.empty() ? "" : faults.front());
    ASSERT_TRUE(p.NoFaultSoFar());

    for (const TMessageRange& range : ranges) {
        for (UINT msg = range.first; msg <= range.last; ++msg) {
            for (HWND target : targets) {
                if (!IsWindow(target)) continue;
                PostMessageW(target, msg, kBad, 0);
                PostMessageW(target, msg, 0, static_cast<LPARAM>(kBad));
            }
            ASSERT_TRUE(
                PostedTaken("posting " + range.name + Hex(msg) + " with 0x10 to every window"));
        }
    }
    std::cout << messages << " messages, twice each, sent and posted to " << targets.size()
              << " windows\n";
    // The messages without pointers were answered, as they must be: among
    // them a new position of the up-down and a click of 設定, which stored a
    // longer interval. The user sets 1 s again.
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    HWND ud = FindControl(setup, ControlId::udSec);
    ASSERT_TRUE(p.SendForeign(ud, UDM_SETRANGE32, 1, 60, "UDM_SETRANGE32(1, 60)"));
    ASSERT_TRUE(p.SendForeign(ud, UDM_SETPOS32, 0, 1, "UDM_SETPOS32(0, 1)"));
    ASSERT_TRUE(Click(FindControl(setup, ControlId::bbtnSet)));
    ExpectItSavesAndEnds();
}

// A control's message posted with a pointer is dropped before it reaches the
// control: our own loop would take its fault.
TEST_F(Origin, APostedControlMessageWithAPointerIsDropped) {
    HWND ud = FindControl(setup, ControlId::udSec);
    HWND button = FindControl(meter, ControlId::bbtnSystem);
    ASSERT_TRUE(ud && button);
    PostMessageW(ud, UDM_GETRANGE32, kBad, 0);
    ASSERT_TRUE(PostedTaken("UDM_GETRANGE32(0x10, 0) posted to udSec"));
    PostMessageW(button, BCM_GETIMAGELIST, 0, static_cast<LPARAM>(kBad));
    ASSERT_TRUE(PostedTaken("BCM_GETIMAGELIST(0, 0x10) posted to bbtnSystem"));
    ExpectItSavesAndEnds();
}

// A window's life is the program's own: another program's WM_NCDESTROY
// leaves the panel working, and a WM_NCCREATE after it names no object.
TEST_F(Origin, AForeignNcDestroyLeavesThePanelWorking) {
    ASSERT_TRUE(p.SendForeign(phys, WM_NCDESTROY, 0, 0, "WM_NCDESTROY"));
    ASSERT_TRUE(p.SendForeign(phys, WM_DESTROY, 0, 0, "WM_DESTROY"));
    CREATESTRUCTW create{};
    create.lpCreateParams = reinterpret_cast<void*>(0x1000);
    create.lpszName = L"乗っ取り";
    create.lpszClass = L"TPanel";
    for (UINT msg : {WM_NCCREATE, WM_CREATE}) {
        ASSERT_TRUE(
            p.SendForeign(phys, msg, 0, reinterpret_cast<LPARAM>(&create),
                          msg == WM_NCCREATE ? "WM_NCCREATE(0x1000)" : "WM_CREATE(0x1000)"));
    }
    EXPECT_NE(TextOf(phys), L"乗っ取り");

    // Its accessible object still answers with its figure.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(phys, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    EXPECT_EQ(object->get_accValue(self, &value), S_OK) << "the panel's object no longer answers";
    const std::wstring told = value ? std::wstring(value, SysStringLen(value)) : L"";
    SysFreeString(value);
    object->Release();
    CoUninitialize();
    EXPECT_GT(told.size(), 2u);
    EXPECT_EQ(told.substr(told.size() > 2 ? told.size() - 2 : 0), L"MB");

    ExpectItSavesAndEnds();
}

// A window's object is the program's own to know: another program may fill
// any window's user data (extra window memory is writable from outside), and
// the meter goes on refreshing, unharmed, whatever it wrote there.
TEST_F(Origin, UserDataFilledByAnotherProgramIsNotTakenForTheObject) {
    for (LONG_PTR junk : {LONG_PTR{0x1000}, LONG_PTR{0}}) {
        for (HWND w : {phys, meter}) {
            SetLastError(0);
            SetWindowLongPtrW(w, GWLP_USERDATA, junk);
            ASSERT_EQ(GetLastError(), 0u) << "the system refused to write the user data";
            ASSERT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), junk);
        }
        ASSERT_TRUE(p.NoFaultSoFar()) << "with user data " << junk;
        EXPECT_TRUE(Refreshes()) << "with user data " << junk;
        ASSERT_TRUE(p.NoFaultSoFar()) << "with user data " << junk;
    }
    ExpectItSavesAndEnds();
}

// The system sends WM_DPICHANGED; one posted is another program's and never
// moves the meter, wherever its rectangle points.
TEST_F(Origin, APostedDpiChangeIsNotFollowed) {
    ASSERT_TRUE(
        SetWindowPos(meter, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    const RECT away{32767, -32768, 32767 + 106, -32768 + 39};
    const ULONG_PTR rect = p.Place(&away, sizeof away);
    ASSERT_NE(rect, 0u);
    PostMessageW(meter, WM_DPICHANGED, MAKEWPARAM(96, 96), static_cast<LPARAM>(rect));
    ASSERT_TRUE(PostedTaken("a posted WM_DPICHANGED(96, far away)"));
    const RECT now = WindowRectOf(meter);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(now.top, 40);
    ExpectItSavesAndEnds();
}

// The display type is only shown: no route changes it while its group is
// disabled, and 設定 writes what the group holds.
TEST_F(Origin, ADisabledTypeGroupChangesByNoRoute) {
    HWND bytes = FindControl(setup, ControlId::rgTypeBytes);
    HWND mb = FindControl(setup, ControlId::rgTypeMB);
    ASSERT_TRUE(bytes && mb);
    ASSERT_FALSE(IsWindowEnabled(bytes));
    ASSERT_TRUE(IsChecked(mb));
    auto expectUnchanged = [&](const char* route) {
        EXPECT_TRUE(IsChecked(mb)) << "after " << route;
        EXPECT_FALSE(IsChecked(bytes)) << "after " << route;
    };
    ASSERT_TRUE(p.SendForeign(bytes, BM_CLICK, 0, 0, "BM_CLICK"));
    expectUnchanged("BM_CLICK");
    ASSERT_TRUE(p.SendForeign(bytes, BM_SETCHECK, BST_CHECKED, 0, "BM_SETCHECK"));
    expectUnchanged("BM_SETCHECK");
    ASSERT_TRUE(p.SendForeign(setup, WM_COMMAND, MAKEWPARAM(ControlId::rgTypeBytes, BN_CLICKED),
                              reinterpret_cast<LPARAM>(bytes), "WM_COMMAND(BN_CLICKED)"));
    expectUnchanged("WM_COMMAND(BN_CLICKED)");
    PostMessageW(bytes, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(bytes, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    ASSERT_TRUE(PostedTaken("Space posted to the Byte item"));
    expectUnchanged("Space");

    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(bytes, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    object->accDoDefaultAction(self);  // refused or not: nothing changes
    object->Release();
    CoUninitialize();
    ASSERT_TRUE(PostedTaken("a screen reader's default action"));
    expectUnchanged("the default action");

    ASSERT_TRUE(Click(FindControl(setup, ControlId::bbtnSet)));
    const auto ini = p.ReadIni();
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("表示=1"), std::string::npos) << *ini;
    ExpectItSavesAndEnds();
}

// A DPI change whose rectangle is all zeros, or runs past the end of the
// memory it lies in: sent on the window's own thread, as the system sends,
// or posted. Neither moves the meter off its place, nor ends it; the one
// sent on its thread is followed in place, the posted one not at all.
struct OddRect {
    const char* name;
    bool pastTheEnd;  // else all zeros
    bool posted;      // else sent on the window's own thread
};

void PrintTo(const OddRect& o, std::ostream* os) { *os << o.name; }

class OddDpiRect : public Origin, public ::testing::WithParamInterface<OddRect> {};

TEST_P(OddDpiRect, NeitherMovesNorEndsTheMeter) {
    const OddRect& o = GetParam();
    ASSERT_TRUE(
        SetWindowPos(meter, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    const RECT zero{};
    const RECT away{32767, -32768, 0, 0};
    // Past the end: only left and top lie in the page.
    const ULONG_PTR rect =
        o.pastTheEnd ? p.Place(&away, 2 * sizeof(LONG), true) : p.Place(&zero, sizeof zero);
    ASSERT_NE(rect, 0u);
    const WPARAM dpi = MAKEWPARAM(144, 144);
    if (o.posted) {
        PostMessageW(meter, WM_DPICHANGED, dpi, static_cast<LPARAM>(rect));
        ASSERT_TRUE(PostedTaken(o.name));
    } else {
        ASSERT_TRUE(
            p.SendFromItsThread(meter, WM_DPICHANGED, dpi, static_cast<LPARAM>(rect), o.name));
    }
    const RECT now = WindowRectOf(meter);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(now.top, 40);
    const SIZE client = ClientSizeOf(meter);
    EXPECT_EQ(client.cx, o.posted ? 104 : 156);
    EXPECT_EQ(client.cy, o.posted ? 37 : 56);
    ExpectItSavesAndEnds();
}

const OddRect kOddRects[] = {
    {"ZeroSent", false, false},
    {"ZeroPosted", false, true},
    {"PastTheEndSent", true, false},
    {"PastTheEndPosted", true, true},
};

INSTANTIATE_TEST_SUITE_P(Origin, OddDpiRect, ::testing::ValuesIn(kOddRects),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that hands a control a real structure in the program's memory,
// as automation tools do, is answered.
TEST_F(Origin, AStructurePlacedInItsMemoryIsAnswered) {
    HWND ud = FindControl(setup, ControlId::udSec);
    ASSERT_NE(ud, nullptr);
    const INT unset = -7;
    const ULONG_PTR low = p.Place(&unset, sizeof unset), high = p.Place(&unset, sizeof unset);
    ASSERT_TRUE(low && high);
    ASSERT_TRUE(p.SendForeign(ud, UDM_GETRANGE32, low, static_cast<LPARAM>(high),
                              "UDM_GETRANGE32(placed, placed)"));
    INT min = unset, max = unset;
    ASSERT_TRUE(p.ReadPlaced(low, &min, sizeof min) && p.ReadPlaced(high, &max, sizeof max));
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 60);

    const BOOL notSet = 7;
    const ULONG_PTR failed = p.Place(&notSet, sizeof notSet);
    ASSERT_NE(failed, 0u);
    DWORD_PTR position = 0;
    ASSERT_NE(SendMessageTimeoutW(ud, UDM_GETPOS32, 0, static_cast<LPARAM>(failed),
                                  SMTO_ABORTIFHUNG, 2000, &position),
              0);
    BOOL error = notSet;
    ASSERT_TRUE(p.ReadPlaced(failed, &error, sizeof error));
    EXPECT_NE(error, notSet) << "the control did not write its answer";
    EXPECT_EQ(static_cast<int>(position), 1);

    const SIZE none{};
    const ULONG_PTR ideal = p.Place(&none, sizeof none);
    ASSERT_NE(ideal, 0u);
    HWND button = FindControl(setup, ControlId::bbtnSet);
    ASSERT_TRUE(p.SendForeign(button, BCM_GETIDEALSIZE, 0, static_cast<LPARAM>(ideal),
                              "BCM_GETIDEALSIZE(placed)"));
    SIZE size = none;
    ASSERT_TRUE(p.ReadPlaced(ideal, &size, sizeof size));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    ExpectItSavesAndEnds();
}

}  // namespace
