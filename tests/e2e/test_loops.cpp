// Messages posted while a loop of the system runs on the program's thread:
// a menu, moving or sizing, a message box. Another program opens each with
// one posted message; what it posts behind the opener is taken by that loop,
// not by the program's own, and must be judged as strictly.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "ControlIds.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

constexpr char kIni[] =
    "[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=1\r\n表示=1\r\n";
// The dialog cannot read this interval: a click on the system button opens
// an error box.
constexpr char kBadIntervalIni[] =
    "[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=abc\r\n表示=1\r\n";

// A pointer no program has: the first page is never mapped.
constexpr ULONG_PTR kBad = 0x10;

enum class Opener { None, SystemMenu, CaptionMenu, Move, Size, ErrorBox };
enum class Attack {
    BadPointers,      // to the up-down, the system button and the meter's hint window
    NcDestroy,        // to the system button and the up-down
    TimerExit,        // WM_TIMER to the meter naming ExitProcess
    TimerQuit,        // WM_TIMER to the meter naming PostQuitMessage
    ThreadTimerExit,  // WM_TIMER without a window naming ExitProcess
    ThreadTimerQuit,  // WM_TIMER without a window naming PostQuitMessage
    DpiChange,        // WM_DPICHANGED(144, 0) to the meter
};

struct Route {
    const char* name;
    Opener opener;
    Attack attack;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.name; }

// The address of module!name in the program's process: the module found
// there by name, the export at the same offset as here.
ULONG_PTR InProgram(DWORD pid, const wchar_t* module, const char* name) {
    const auto here = reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleW(module), name));
    HMODULE owner = nullptr;  // an export may be forwarded to another module
    wchar_t ownerName[MAX_PATH] = L"";
    if (!here ||
        !GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(here), &owner) ||
        !GetModuleBaseNameW(GetCurrentProcess(), owner, ownerName, MAX_PATH))
        return 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return 0;
    HMODULE modules[1024];
    DWORD bytes = 0;
    ULONG_PTR there = 0;
    if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
            wchar_t base[MAX_PATH];
            if (GetModuleBaseNameW(process, modules[i], base, MAX_PATH) &&
                lstrcmpiW(base, ownerName) == 0)
                there = reinterpret_cast<ULONG_PTR>(modules[i]);
        }
    }
    CloseHandle(process);
    return there ? here - reinterpret_cast<ULONG_PTR>(owner) + there : 0;
}

// The Wine this runs under (0: none, or one that does not say).
int WineMajor() {
    using Version = const char*(CDECL*)();
    const auto version = reinterpret_cast<Version>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
    return version ? atoi(version()) : 0;
}

class Loops : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        const Route& r = GetParam();
        if (r.opener == Opener::ErrorBox) {
            // The meter's show cannot read the interval either: its box comes
            // first, and the figures once it is dismissed.
            p.WriteIni(kBadIntervalIni);
            p.Start();
            ASSERT_TRUE(WaitUntil([&] { return Box() != nullptr; }, 10000)) << "no error box";
            ASSERT_TRUE(Close(Opener::ErrorBox));
            meter = p.WaitTop(kMeterClass, 10000, true);
            ASSERT_NE(meter, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return !TextOf(meter).empty(); }, 5000));
        } else {
            p.WriteIni(kIni);
            meter = p.StartShowingFigures();
            ASSERT_NE(meter, nullptr) << "no meter showing figures";
        }
        thread = GetWindowThreadProcessId(meter, nullptr);
        setup = p.FindTop(kSetupClass);
        button = FindControl(meter, ControlId::bbtnSystem);
        phys = FindControl(meter, ControlId::pnlPhys);
        ASSERT_TRUE(setup && button && phys);
        // The dialog's controls are made at its first show.
        if (r.opener != Opener::ErrorBox) {
            ASSERT_TRUE(Click(button));
            ud = FindControl(setup, ControlId::udSec);
            ASSERT_NE(ud, nullptr);
        }
        // The meter's hint window comes when the pointer first comes over it.
        ASSERT_TRUE(p.SendForeign(meter, WM_SETCURSOR, reinterpret_cast<WPARAM>(meter),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "WM_SETCURSOR"));
        for (HWND w : p.TopWindows()) {
            if (ClassOf(w) == TOOLTIPS_CLASSW && GetWindow(w, GW_OWNER) == meter) hint = w;
        }
        ASSERT_NE(hint, nullptr) << "the meter made no hint window";
        buttonName = NameOf(button);
        ASSERT_FALSE(buttonName.empty());
    }

    DWORD MenuFlags() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) ? info.flags : 0;
    }

    HWND Box() const { return p.FindTop(kBoxClass, true); }

    bool LoopOpen(Opener o) const {
        switch (o) {
            case Opener::None: return true;
            case Opener::SystemMenu:
            case Opener::CaptionMenu: return (MenuFlags() & GUI_INMENUMODE) != 0;
            case Opener::Move:
            case Opener::Size: return (MenuFlags() & GUI_INMOVESIZE) != 0;
            case Opener::ErrorBox: return Box() != nullptr;
        }
        return false;
    }

    // Opens the loop as another program can, with one posted message.
    ::testing::AssertionResult Open(Opener o) {
        switch (o) {
            case Opener::None: return ::testing::AssertionSuccess();
            case Opener::SystemMenu: PostMessageW(meter, WM_SYSCOMMAND, SC_KEYMENU, ' '); break;
            case Opener::CaptionMenu: {
                // A point on the caption, left of its buttons.
                const RECT frame = WindowRectOf(meter);
                POINT client{0, 0};
                ClientToScreen(meter, &client);
                PostMessageW(meter, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(meter),
                             MAKELPARAM(frame.left + 24, (frame.top + client.y) / 2));
                break;
            }
            case Opener::Move: PostMessageW(meter, WM_SYSCOMMAND, SC_MOVE, 0); break;
            case Opener::Size: PostMessageW(meter, WM_SYSCOMMAND, SC_SIZE, 0); break;
            case Opener::ErrorBox: PostClick(button); break;
        }
        if (!WaitUntil([&] { return LoopOpen(o); }, 5000))
            return ::testing::AssertionFailure() << "the loop did not open";
        return ::testing::AssertionSuccess();
    }

    // Esc, posted as input, ends a menu and a move or size; the box's
    // button ends the box.
    ::testing::AssertionResult Close(Opener o) {
        if (o == Opener::None) return ::testing::AssertionSuccess();
        const bool closed = WaitUntil(
            [&] {
                if (!LoopOpen(o)) return true;
                if (o == Opener::ErrorBox) {
                    const MessageBoxView box = ReadMessageBox(Box());
                    if (!box.buttonIds.empty())
                        PostClick(GetDlgItem(box.hwnd, box.buttonIds.front()));
                } else {
                    PostMessageW(meter, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                }
                return false;
            },
            5000, 200);
        return closed ? ::testing::AssertionSuccess()
                      : ::testing::AssertionFailure() << "the loop did not close";
    }

    void Post(Attack a) {
        switch (a) {
            case Attack::BadPointers:
                PostMessageW(ud, UDM_GETRANGE32, kBad, 0);
                PostMessageW(button, BCM_GETIMAGELIST, 0, static_cast<LPARAM>(kBad));
                PostMessageW(hint, TTM_ADDTOOLW, 0, static_cast<LPARAM>(kBad));
                break;
            case Attack::NcDestroy:
                PostMessageW(button, WM_NCDESTROY, 0, 0);
                PostMessageW(ud, WM_NCDESTROY, 0, 0);
                break;
            case Attack::TimerExit:
            case Attack::TimerQuit:
            case Attack::ThreadTimerExit:
            case Attack::ThreadTimerQuit: {
                const bool quit = a == Attack::TimerQuit || a == Attack::ThreadTimerQuit;
                const ULONG_PTR proc = InProgram(p.Pid(), quit ? L"user32.dll" : L"kernel32.dll",
                                                 quit ? "PostQuitMessage" : "ExitProcess");
                ASSERT_NE(proc, 0u) << "the procedure's address in the program";
                const auto l = static_cast<LPARAM>(proc);
                if (a == Attack::ThreadTimerExit || a == Attack::ThreadTimerQuit) {
                    ASSERT_TRUE(PostThreadMessageW(thread, WM_TIMER, 1, l));
                } else {
                    PostMessageW(meter, WM_TIMER, 1, l);
                }
                break;
            }
            case Attack::DpiChange:
                PostMessageW(meter, WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
                break;
        }
    }

    // What was posted has been taken from the queue, and faulted nothing: the
    // probe's own message, posted after it, has come.
    ::testing::AssertionResult PostedTaken(const char* what) {
        if (auto sent = p.SendFromItsThread(meter, WM_NULL, 0, 0, "WM_NULL"); !sent)
            return sent << " after " << what;
        if (auto clean = p.NoFaultSoFar(); !clean) return clean << " after " << what;
        return ::testing::AssertionSuccess();
    }

    std::wstring NameOf(HWND w) {
        std::wstring told;
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return told;
        IAccessible* object = nullptr;
        if (SUCCEEDED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&object)))) {
            VARIANT self{};
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR name = nullptr;
            if (object->get_accName(self, &name) == S_OK && name)
                told.assign(name, SysStringLen(name));
            SysFreeString(name);
            object->Release();
        }
        CoUninitialize();
        return told;
    }

    // The system button still opens what its click opens: the dialog, or,
    // where the interval cannot be read, the error box first.
    void ExpectTheButtonStillOpens() {
        if (IsWindowVisible(setup)) {
            ASSERT_TRUE(p.SendForeign(setup, WM_CLOSE, 0, 0, "WM_CLOSE"));
        }
        ASSERT_FALSE(IsWindowVisible(setup));
        PostClick(button);
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(setup) || Box(); }, 3000))
            << "the system button no longer opens the dialog";
        if (Box()) {
            ASSERT_TRUE(Close(Opener::ErrorBox));
        }
    }

    // Every panel shows a figure again after it was overwritten: only a tick
    // writes one.
    ::testing::AssertionResult Refreshes() {
        if (auto sent =
                p.SendForeign(phys, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"), "WM_SETTEXT(-)");
            !sent)
            return sent;
        return WaitUntil(
                   [&] {
                       // In megabytes, or in bytes where the meter's show
                       // failed on the interval.
                       const std::wstring t = TextOf(phys);
                       return (t.size() > 2 && t.compare(t.size() - 2, 2, L"MB") == 0) ||
                              (t.size() > 4 && t.compare(t.size() - 4, 4, L"byte") == 0);
                   },
                   3000)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the meter no longer refreshes";
    }

    Program p;
    DWORD thread = 0;
    HWND meter = nullptr, setup = nullptr, button = nullptr, phys = nullptr, ud = nullptr,
         hint = nullptr;
    std::wstring buttonName;
};

TEST_P(Loops, WhatIsPostedBehindTheOpenerIsJudged) {
    const Route& r = GetParam();
    ASSERT_TRUE(Open(r.opener)) << r.name;
    if (!ud) ud = FindControl(setup, ControlId::udSec);
    ASSERT_NE(ud, nullptr);
    // Posted while the loop runs: a loop takes what was posted before the
    // next tick of the meter's timer.
    ASSERT_TRUE(LoopOpen(r.opener)) << "the loop closed before anything was posted";
    Post(r.attack);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PostedTaken(r.name));
    // Taken inside the loop: it is still open. Wine 10 ends a move from the
    // keyboard once it has dispatched a message, so there the first message
    // posted is taken by the move and the rest by the program's own loop.
    if (!(r.opener == Opener::Move && WineMajor() >= 10)) {
        ASSERT_TRUE(LoopOpen(r.opener)) << "the loop closed before what was posted was taken";
    }
    ASSERT_TRUE(Close(r.opener));
    ASSERT_TRUE(PostedTaken("the loop's end"));
    ASSERT_TRUE(p.Running()) << "the program ended, with " << p.ExitCode();

    switch (r.attack) {
        case Attack::NcDestroy: {
            ExpectTheButtonStillOpens();
            EXPECT_EQ(NameOf(button), buttonName) << "the system button lost its name";
            ASSERT_TRUE(p.SendForeign(ud, UDM_GETRANGE32, kBad, 0, "UDM_GETRANGE32(0x10, 0)"));
            break;
        }
        case Attack::DpiChange: {
            const SIZE client = ClientSizeOf(meter);
            EXPECT_EQ(client.cx, 104);
            EXPECT_EQ(client.cy, 37);
            break;
        }
        default: break;
    }

    // The program lives on: refreshing, and at its close saving the place
    // it was moved to and ending with 0.
    ASSERT_TRUE(p.NoFaultSoFar());
    EXPECT_TRUE(Refreshes());
    ExpectItMovesSavesAndEnds(p, meter);
}

const Route kRoutes[] = {
    {"SystemMenuBadPointers", Opener::SystemMenu, Attack::BadPointers},
    {"CaptionMenuBadPointers", Opener::CaptionMenu, Attack::BadPointers},
    {"MoveBadPointers", Opener::Move, Attack::BadPointers},
    {"SizeBadPointers", Opener::Size, Attack::BadPointers},
    {"ErrorBoxBadPointers", Opener::ErrorBox, Attack::BadPointers},
    {"SystemMenuNcDestroy", Opener::SystemMenu, Attack::NcDestroy},
    {"CaptionMenuNcDestroy", Opener::CaptionMenu, Attack::NcDestroy},
    {"MoveNcDestroy", Opener::Move, Attack::NcDestroy},
    {"SizeNcDestroy", Opener::Size, Attack::NcDestroy},
    // The box of the system button's own click, its click still under way.
    {"ErrorBoxNcDestroy", Opener::ErrorBox, Attack::NcDestroy},
    {"TimerExit", Opener::None, Attack::TimerExit},
    {"ThreadTimerExit", Opener::None, Attack::ThreadTimerExit},
    {"SystemMenuTimerExit", Opener::SystemMenu, Attack::TimerExit},
    {"MoveTimerQuit", Opener::Move, Attack::TimerQuit},
    {"ThreadTimerQuit", Opener::None, Attack::ThreadTimerQuit},
    {"SystemMenuThreadTimerExit", Opener::SystemMenu, Attack::ThreadTimerExit},
    {"MoveTimerExit", Opener::Move, Attack::TimerExit},
    {"ErrorBoxTimerQuit", Opener::ErrorBox, Attack::TimerQuit},
    {"SystemMenuDpiChange", Opener::SystemMenu, Attack::DpiChange},
};

INSTANTIATE_TEST_SUITE_P(Loops, Loops, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
