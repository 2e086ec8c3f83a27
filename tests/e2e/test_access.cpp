// The real Komorebi.exe read from another process as a screen reader reads
// it: each window's client object, its name, role, value and state, from the
// first moment of a start, after the dialog came and went, and with a
// library planted beside the program.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "access_client.h"
#include "ChildSelf.h"
#include "access_paths.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

constexpr long kChecked = STATE_SYSTEM_CHECKED;
constexpr long kOff = STATE_SYSTEM_UNAVAILABLE;
constexpr long kFocusable = STATE_SYSTEM_FOCUSABLE;

// The mode "free memory" checked, the interval 7, the type MB.
const std::string kIni = "[設定]\r\nモード=1\r\n間隔=7\r\n表示=1\r\n";

struct Row {
    const char* control;
    bool inDialog;  // else in the meter
    int id;         // 0: the form itself
    const wchar_t* name;
    long role;
    const wchar_t* value;   // nullptr: the window's own text, read with WM_GETTEXT
    long state;             // these bits set
    long notState;          // these clear
    const wchar_t* action;  // the default action's name
    bool figureInName;      // the name goes on with a space and the window's text
};

constexpr const wchar_t* kPress = L"押す";
constexpr const wchar_t* kCheck = L"チェック";
constexpr const wchar_t* kNone = L"(none)";

const Row kRows[] = {
    {"frmMain", false, 0, nullptr, ROLE_SYSTEM_CLIENT, kNone, 0, 0, kNone, false},
    {"bbtnSystem", false, ControlId::bbtnSystem, L"システム", ROLE_SYSTEM_PUSHBUTTON, kNone,
     kFocusable, kOff, kPress, false},
    {"pnlPhys", false, ControlId::pnlPhys, L"物理メモリ", ROLE_SYSTEM_STATICTEXT, nullptr, 0,
     kFocusable, kNone, true},
    {"pnlVirtual", false, ControlId::pnlVirtual, L"仮想メモリ", ROLE_SYSTEM_STATICTEXT, nullptr, 0,
     kFocusable, kNone, true},
    {"frmSetup", true, 0, L"設定", ROLE_SYSTEM_DIALOG, kNone, 0, 0, kNone, false},
    {"rgMode", true, ControlId::rgMode, L"表示データ", ROLE_SYSTEM_GROUPING, kNone, 0, 0, kNone,
     false},
    {"rgMode[0]", true, ControlId::rgModeUsed, L"使用メモリ", ROLE_SYSTEM_RADIOBUTTON, kNone, 0,
     kChecked | kOff, kCheck, false},
    {"rgMode[1]", true, ControlId::rgModeFree, L"空きメモリ", ROLE_SYSTEM_RADIOBUTTON, kNone,
     kChecked, kOff, kCheck, false},
    {"udSec", true, ControlId::udSec, L"更新間隔（秒）", ROLE_SYSTEM_SPINBUTTON, L"7", 0, 0, kNone,
     false},
    {"Label1", true, ControlId::Label1, L"更新間隔（秒）", ROLE_SYSTEM_STATICTEXT, kNone, 0,
     kFocusable, kNone, false},
    {"bbtnSet", true, ControlId::bbtnSet, L"設定", ROLE_SYSTEM_PUSHBUTTON, kNone, kFocusable, kOff,
     kPress, false},
    {"bbtnReturn", true, ControlId::bbtnReturn, L"フォームを閉じる", ROLE_SYSTEM_PUSHBUTTON, kNone,
     kFocusable, kOff, kPress, false},
    {"pnlSec", true, ControlId::pnlSec, L"更新間隔（秒）", ROLE_SYSTEM_STATICTEXT, L"7", 0,
     kFocusable, kNone, true},
    {"rgType", true, ControlId::rgType, L"表示タイプ", ROLE_SYSTEM_GROUPING, kNone, kOff, 0, kNone,
     false},
    // Disabled: no action, as a control without one.
    {"rgType[0]", true, ControlId::rgTypeBytes, L"Ｂｙｔｅ", ROLE_SYSTEM_RADIOBUTTON, kNone, kOff,
     kChecked, kNone, false},
    {"rgType[1]", true, ControlId::rgTypeMB, L"ＭＢ", ROLE_SYSTEM_RADIOBUTTON, kNone,
     kChecked | kOff, 0, kNone, false},
};

// The program with kIni, its meter showing figures and its dialog made.
struct Reader {
    ScreenReaderThread com;
    Program p;
    HWND meter = nullptr;
    HWND setup = nullptr;

    Reader() {
        p.WriteIni(kIni);
        meter = p.StartShowingFigures();
        if (meter) setup = p.FindTop(kSetupClass);
    }
    HWND Window(const Row& row) const {
        HWND form = row.inDialog ? setup : meter;
        return row.id ? FindControl(form, row.id) : form;
    }
    bool OpenDialog() const {
        return Click(FindControl(meter, ControlId::bbtnSystem)) && IsWindowVisible(setup);
    }
};

// A figure panel's name as it is now: what it is, then its figure (the
// panel's text), so that a client that reads only names hears the figure.
std::wstring PanelName(const wchar_t* what, HWND panel) {
    const std::wstring figure = TextOf(panel);
    return figure.empty() ? what : what + (L" " + figure);
}

void PrintHeading() {
    std::printf("%-11s %-26s %-16s %-9s %-9s %s\n", "control", "name", "role", "value", "action",
                "state");
}

// Prints what was read of the row's window and checks it against the row.
void ExpectRow(const Row& row, HWND hwnd, const AccRead& read) {
    std::printf("%-11s %-26s %-16s %-9s %-9s %s\n", row.control, Utf8(read.name).c_str(),
                RoleName(read.role).c_str(), Utf8(read.value).c_str(), Utf8(read.action).c_str(),
                StateNames(read.state).c_str());
    ASSERT_EQ(read.hr, S_OK) << "no object for the client area";
    // A form is named by its caption; the meter's is its figures. A figure
    // is named with what it is, for the clients that read only names.
    std::wstring name = row.name ? row.name : TextOf(hwnd);
    if (row.figureInName) name += L" " + TextOf(hwnd);
    const std::wstring value = row.value ? row.value : TextOf(hwnd);
    EXPECT_EQ(Utf8(read.name), Utf8(name));
    EXPECT_EQ(Utf8(read.action), Utf8(row.action));
    EXPECT_EQ(read.role, row.role) << RoleName(read.role);
    EXPECT_EQ(Utf8(read.value), Utf8(value));
    EXPECT_EQ(read.state & row.state, row.state) << StateNames(read.state);
    EXPECT_EQ(read.state & row.notState, 0) << StateNames(read.state);
}

// Reads every row's window, prints what was read and checks it.
void ExpectRows(const Reader& r, const char* when) {
    std::printf("%s, as another process reads it:\n", when);
    PrintHeading();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.control);
        HWND hwnd = r.Window(row);
        ASSERT_NE(hwnd, nullptr);
        ExpectRow(row, hwnd, ReadClientObject(hwnd));
    }
}

// The row of the form's control whose window this is; nullptr if none.
const Row* RowOf(const Reader& r, bool inDialog, HWND hwnd) {
    for (const Row& row : kRows) {
        if (row.inDialog == inDialog && row.id && r.Window(row) == hwnd) return &row;
    }
    return nullptr;
}

// What a screen reader reads walking into a form from its client object:
// each child is an object of its own that leads to the control's window,
// and the window's object tells what the table says. Every control of the
// form is reached, once.
void ExpectWalk(const Reader& r, bool inDialog) {
    HWND form = inDialog ? r.setup : r.meter;
    std::printf("%s, walked from its client object:\n", inDialog ? "frmSetup" : "frmMain");
    HeldObject container = ObjectFromWindow(form, OBJID_CLIENT);
    ASSERT_TRUE(container);
    HRESULT hr = E_FAIL;
    const std::vector<Reached> children = ChildrenOf(container.get(), &hr);
    ASSERT_EQ(hr, S_OK) << "AccessibleChildren";
    std::size_t expected = 0;
    for (const Row& row : kRows) expected += row.inDialog == inDialog && row.id ? 1 : 0;
    EXPECT_EQ(children.size(), expected);
    PrintHeading();
    std::vector<HWND> reached;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Reached& child = children[i];
        SCOPED_TRACE("child " + std::to_string(i + 1) + ": " + Describe(child));
        if (child.vt == VT_I4) {
            // What the container tells of a child it knows only by its id.
            VARIANT id = ChildSelf();
            id.lVal = child.childId;
            BSTR name = nullptr;
            const HRESULT nameHr = container.get()->get_accName(id, &name);
            SysFreeString(name);
            ADD_FAILURE() << "a child id, not an object: get_accName(" << child.childId
                          << ") answered 0x" << std::hex << nameHr;
            continue;
        }
        ASSERT_EQ(child.vt, VT_DISPATCH);
        ASSERT_NE(child.window, nullptr) << "the child leads to no window";
        const Row* row = RowOf(r, inDialog, child.window);
        ASSERT_NE(row, nullptr) << "a window that is no control of the form";
        reached.push_back(child.window);
        SCOPED_TRACE(row->control);
        ExpectRow(*row, child.window, ReadClientObject(child.window));
    }
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(std::unique(reached.begin(), reached.end()), reached.end())
        << "a control reached twice";
}

TEST(Access, EveryControlOfBothFormsReadsAsTheScreenReaderHearsIt) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    ASSERT_NE(r.setup, nullptr);
    ASSERT_TRUE(r.OpenDialog());
    ExpectRows(r, "both forms shown");
    CloseAndExpectExit0(r.p, r.meter);
}

TEST(Access, AScreenReaderWalksFromEachFormIntoEveryControl) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    ASSERT_NE(r.setup, nullptr);
    ASSERT_TRUE(r.OpenDialog());
    ExpectWalk(r, false);
    ExpectWalk(r, true);
    CloseAndExpectExit0(r.p, r.meter);
}

// Object navigation across the meter: its first child, and from each child
// the next, until there is none; each leads to the next control's window.
TEST(Access, NavigationGoesFromTheMeterToItsFirstControlAndOnToEachNext) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    HeldObject meter = ObjectFromWindow(r.meter, OBJID_CLIENT);
    ASSERT_TRUE(meter);
    VARIANT end;
    VariantInit(&end);
    HRESULT hr = meter.get()->accNavigate(NAVDIR_FIRSTCHILD, ChildSelf(), &end);
    ASSERT_EQ(hr, S_OK) << "NAVDIR_FIRSTCHILD";
    Reached at = TakeReached(end);
    std::vector<HWND> order;
    while (at.vt != VT_EMPTY) {
        SCOPED_TRACE("after " + std::to_string(order.size()) + " steps: " + Describe(at));
        ASSERT_EQ(at.vt, VT_DISPATCH);
        ASSERT_NE(at.window, nullptr);
        ASSERT_LT(order.size(), 3u) << "more than the meter's three controls";
        const Row* row = RowOf(r, false, at.window);
        ASSERT_NE(row, nullptr) << "a window that is no control of the meter";
        std::printf("navigated to %s\n", row->control);
        order.push_back(at.window);
        VariantInit(&end);
        hr = at.object.get()->accNavigate(NAVDIR_NEXT, ChildSelf(), &end);
        ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << "NAVDIR_NEXT answered 0x" << std::hex << hr;
        at = TakeReached(end);
    }
    // In the order of the windows, as the Tab key goes.
    std::vector<HWND> windows;
    for (HWND w = GetWindow(r.meter, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        windows.push_back(w);
    }
    EXPECT_EQ(order, windows);
    CloseAndExpectExit0(r.p, r.meter);
}

// A window has one object: asked again while a reader holds the first, it
// hands out the same one, which COM gives this process as the same proxy.
TEST(Access, EachWindowHandsOutItsOneObjectAtEveryQuestion) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    auto identity = [](const HeldObject& object) {
        IUnknown* unknown = nullptr;
        if (FAILED(object.get()->QueryInterface(__uuidof(IUnknown),
                                                reinterpret_cast<void**>(&unknown)))) {
            return static_cast<IUnknown*>(nullptr);
        }
        unknown->Release();  // the held object keeps it
        return unknown;
    };
    for (HWND hwnd : {r.meter, FindControl(r.meter, ControlId::bbtnSystem),
                      FindControl(r.meter, ControlId::pnlPhys)}) {
        HeldObject first = ObjectFromWindow(hwnd, OBJID_CLIENT);
        ASSERT_TRUE(first);
        for (int i = 0; i < 20; ++i) {
            HeldObject again = ObjectFromWindow(hwnd, OBJID_CLIENT);
            ASSERT_TRUE(again);
            EXPECT_EQ(identity(again), identity(first)) << "question " << i << ": another object";
        }
    }
    CloseAndExpectExit0(r.p, r.meter);
}

// Whether the program has loaded the library (its modules, read from here).
bool HasLoaded(DWORD pid, const wchar_t* library) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return false;
    HMODULE modules[512];
    DWORD bytes = 0;
    bool found = false;
    if (EnumProcessModulesEx(process, modules, sizeof modules, &bytes, LIST_MODULES_ALL)) {
        for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t name[MAX_PATH] = {};
            GetModuleBaseNameW(process, modules[i], name, MAX_PATH);
            found = found || _wcsicmp(name, library) == 0;
        }
    }
    CloseHandle(process);
    return found;
}

// A run that meets no screen reader pays nothing for one: the libraries
// come at the first question.
TEST(Access, TheLibrariesComeOnlyWithTheFirstQuestion) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    ASSERT_TRUE(HasLoaded(r.p.Pid(), L"user32.dll")) << "the modules cannot be read";
    // (ole32 is no sign: Wine's input method loads it at an activation.)
    EXPECT_FALSE(HasLoaded(r.p.Pid(), L"oleacc.dll"));
    HWND phys = FindControl(r.meter, ControlId::pnlPhys);
    EXPECT_EQ(Utf8(ReadClientObject(phys).name), Utf8(PanelName(L"物理メモリ", phys)));
    EXPECT_TRUE(HasLoaded(r.p.Pid(), L"oleacc.dll"));
    CloseAndExpectExit0(r.p, r.meter);
}

// The dialog's windows stay; so do their objects, and what they tell once
// the dialog is back.
TEST(Access, TheDialogsObjectsAnswerAfterItWasShownHiddenAndShownAgain) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    ASSERT_TRUE(r.OpenDialog());
    HeldObject held = ObjectFromWindow(FindControl(r.setup, ControlId::udSec), OBJID_CLIENT);
    ASSERT_TRUE(held);
    ASSERT_TRUE(Click(FindControl(r.setup, ControlId::bbtnReturn)));
    ASSERT_FALSE(IsWindowVisible(r.setup));
    const AccRead hidden = Read(held.get());
    EXPECT_EQ(Utf8(hidden.name), Utf8(L"更新間隔（秒）"));
    EXPECT_EQ(Utf8(hidden.value), "7");
    ASSERT_TRUE(r.OpenDialog());
    ExpectRows(r, "the dialog shown again");
    const AccRead again = Read(held.get());
    EXPECT_EQ(Utf8(again.value), "7");
    CloseAndExpectExit0(r.p, r.meter);
}

// An object a screen reader keeps reads the figure of each refresh: here
// the refresh that a set of the other mode makes.
TEST(Access, APanelsValueFollowsARefresh) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    HWND phys = FindControl(r.meter, ControlId::pnlPhys);
    HeldObject held = ObjectFromWindow(phys, OBJID_CLIENT);
    ASSERT_TRUE(held);
    const std::wstring freeFigure = TextOf(phys);
    EXPECT_EQ(Utf8(Read(held.get()).value), Utf8(freeFigure));

    ASSERT_TRUE(r.OpenDialog());
    ASSERT_TRUE(Click(FindControl(r.setup, ControlId::rgModeUsed)));
    ASSERT_TRUE(Click(FindControl(r.setup, ControlId::bbtnSet)));
    // The used figure is not the free one (it could be only at exactly half).
    ASSERT_TRUE(WaitUntil([&] { return TextOf(phys) != freeFigure; }));
    const std::wstring usedFigure = TextOf(phys);
    EXPECT_EQ(Utf8(Read(held.get()).value), Utf8(usedFigure));
    CloseAndExpectExit0(r.p, r.meter);
}

// A minimised start activates no window of ours: the program's own COM must
// answer, not what the input method did at an activation.
TEST(Access, AMinimisedStartAnswersBeforeAnyWindowWasActivated) {
    ScreenReaderThread com;
    ASSERT_TRUE(com.Ready());
    Program p;
    p.WriteIni(kIni);
    p.Start(SW_SHOWMINNOACTIVE);
    HWND meter = p.WaitTop(kMeterClass);
    ASSERT_NE(meter, nullptr);
    // The meter's window comes before its controls.
    HWND button = nullptr, phys = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        button = FindControl(meter, ControlId::bbtnSystem);
        phys = FindControl(meter, ControlId::pnlPhys);
        return button && phys;
    }));
    ASSERT_FALSE(IsWindowVisible(meter)) << "a minimised start shows no meter";

    const AccRead b = ReadClientObject(button);
    EXPECT_EQ(Utf8(b.name), Utf8(L"システム"));
    EXPECT_EQ(b.role, ROLE_SYSTEM_PUSHBUTTON) << RoleName(b.role);
    const AccRead panel = ReadClientObject(phys);
    EXPECT_EQ(Utf8(panel.name), Utf8(PanelName(L"物理メモリ", phys)));
    EXPECT_EQ(panel.role, ROLE_SYSTEM_STATICTEXT) << RoleName(panel.role);
    CloseAndExpectExit0(p, meter);
}

// Only the client area is ours; the window, its title bar and the rest are
// the system's, whose objects the client makes itself when no window
// answers. Were ours to answer for the window, a screen reader walking up
// from a control would come back to the control: a loop in its tree.
struct IdCase {
    const char* name;
    LONG objectId;
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class AccessObjectId : public ::testing::TestWithParam<IdCase> {};

TEST_P(AccessObjectId, IsLeftToTheSystemByEveryWindowOfOurs) {
    const IdCase& c = GetParam();
    Reader r;
    ASSERT_NE(r.meter, nullptr);
    ASSERT_TRUE(r.OpenDialog());
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.control);
        DWORD_PTR answer = 1;
        ASSERT_TRUE(SendMessageTimeoutW(r.Window(row), WM_GETOBJECT, 0, c.objectId,
                                        SMTO_ABORTIFHUNG, 5000, &answer));
        EXPECT_EQ(answer, 0u);
    }
    CloseAndExpectExit0(r.p, r.meter);
}

const IdCase kIds[] = {
    {"Window", OBJID_WINDOW},
    {"TitleBar", OBJID_TITLEBAR},
    {"SysMenu", OBJID_SYSMENU},
    {"Caret", OBJID_CARET},
};

INSTANTIATE_TEST_SUITE_P(Ids, AccessObjectId, ::testing::ValuesIn(kIds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Access, TheParentOfAControlsClientObjectIsItsWindowNotItself) {
    Reader r;
    ASSERT_TRUE(r.com.Ready());
    ASSERT_NE(r.meter, nullptr);
    HWND phys = FindControl(r.meter, ControlId::pnlPhys);
    HeldObject object = ObjectFromWindow(phys, OBJID_CLIENT);
    ASSERT_TRUE(object);
    IDispatch* parent = nullptr;
    ASSERT_EQ(object.get()->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    IAccessible* parentObject = nullptr;
    ASSERT_EQ(
        parent->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&parentObject)),
        S_OK);
    parent->Release();
    HeldObject held(parentObject);
    const AccRead read = Read(held.get());
    std::printf("parent of pnlPhys: name %s, role %ld (%s), value %s, state %s\n",
                Utf8(read.name).c_str(), read.role, RoleName(read.role).c_str(),
                Utf8(read.value).c_str(), StateNames(read.state).c_str());
    EXPECT_NE(read.role, ROLE_SYSTEM_STATICTEXT) << RoleName(read.role);
    EXPECT_NE(Utf8(read.value), Utf8(TextOf(phys)));
    CloseAndExpectExit0(r.p, r.meter);
}

// A program run from a downloads folder can find any file beside it. No
// library of a name the program loads once it runs may be taken from there:
// those a screen reader's question brings (oleacc, oleaut32), and those
// Wine's own libraries load once the meter is up (ole32, with combase,
// rpcrt4 and Wine 10's coml2, and msimg32). None of the markers their start
// leaves may appear. WINEDLLOVERRIDES naming them n,b, set for this test by
// CTest (Wine reads it from the environment it was started with), gives the
// program Windows' order for them; without it Wine takes its own. What
// loads before WinMain only the load configuration can keep from there, and
// Wine does not read it: the PE check sees that it is in the program.
TEST(Access, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    ScreenReaderThread com;
    ASSERT_TRUE(com.Ready());
    Program p;
    p.WriteIni(kIni);
    std::wstring names;
    for (const wchar_t* name : kPlantedLibraries) {
        const std::wstring planted = p.Folder() + L"\\" + name + L".dll";
        ASSERT_TRUE(
            CopyFileW(Backslashed(KOMOREBI_PLANTED_LIBRARY).c_str(), planted.c_str(), FALSE));
        names += (names.empty() ? L"" : L",") + std::wstring(name);
    }

    wchar_t overrides[512] = {};
    GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 512);
    ASSERT_EQ(std::wstring(overrides), names + L"=n,b") << "without it the test cannot see a load";
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr);

    HWND phys = FindControl(meter, ControlId::pnlPhys);
    const AccRead read = ReadClientObject(phys);
    EXPECT_EQ(Utf8(read.name), Utf8(PanelName(L"物理メモリ", phys)));
    CloseAndExpectExit0(p, meter);
    for (const wchar_t* name : kPlantedLibraries) {
        const std::wstring marker = p.Folder() + L"\\" + name + L".dll" + kPlantedMarkerSuffix;
        EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES)
            << "the " << Utf8(name) << ".dll beside the program was loaded";
    }
}

// Quiet: no tick changes a figure during a test (the meter refreshes once a
// minute); the mode "memory in use", the type MB.
const std::string kQuietIni = "[設定]\r\nモード=0\r\n間隔=60\r\n表示=1\r\n";

// A screen reader's press: the action's name as the control tells it, then
// accDoDefaultAction's answer.
HRESULT Act(HWND hwnd, const wchar_t* action) {
    HeldObject object = ObjectFromWindow(hwnd, OBJID_CLIENT);
    if (!object) {
        ADD_FAILURE() << "no object for the client area";
        return E_FAIL;
    }
    const AccRead read = Read(object.get());
    EXPECT_EQ(read.actionHr, S_OK);
    EXPECT_EQ(Utf8(read.action), Utf8(action));
    return DoDefaultAction(object.get());
}

// Each default action does what a click does, from another process; in the
// disabled group there is none, and asking for it changes nothing.
TEST(Access, EachDefaultActionGoesAsAClickGoes) {
    ScreenReaderThread com;
    ASSERT_TRUE(com.Ready());
    Program p;
    p.WriteIni(kQuietIni);
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr);
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    HWND phys = FindControl(meter, ControlId::pnlPhys);
    const std::wstring usedFigure = TextOf(phys);

    ASSERT_EQ(Act(FindControl(meter, ControlId::bbtnSystem), kPress), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(setup) != FALSE; }))
        << "the system button's action did not open the dialog";

    HWND usedItem = FindControl(setup, ControlId::rgModeUsed);
    HWND freeItem = FindControl(setup, ControlId::rgModeFree);
    ASSERT_TRUE(IsChecked(usedItem));
    ASSERT_EQ(Act(freeItem, kCheck), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return IsChecked(freeItem) && !IsChecked(usedItem); }))
        << "空きメモリ's action did not check it";

    // Stored, and applied: the figures are now of free memory.
    ASSERT_EQ(Act(FindControl(setup, ControlId::bbtnSet), kPress), S_OK);
    EXPECT_TRUE(WaitUntil([&] {
        const std::optional<std::string> ini = p.ReadIni();
        return ini && ini->find("モード=1") != std::string::npos;
    })) << "設定's action stored no mode: "
        << p.ReadIni().value_or("(no file)");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(phys) != usedFigure; }))
        << "設定's action did not apply the mode";

    // Disabled: as a control with no action (S_FALSE and no name), and the
    // press is refused.
    HWND bytes = FindControl(setup, ControlId::rgTypeBytes);
    HWND mb = FindControl(setup, ControlId::rgTypeMB);
    HeldObject object = ObjectFromWindow(bytes, OBJID_CLIENT);
    ASSERT_TRUE(object);
    const AccRead read = Read(object.get());
    EXPECT_EQ(read.actionHr, S_FALSE);
    EXPECT_EQ(Utf8(read.action), Utf8(kNone));
    EXPECT_EQ(DoDefaultAction(object.get()), DISP_E_MEMBERNOTFOUND);
    Sleep(Scaled(300));  // what a click from the loop would have done by now
    EXPECT_FALSE(IsChecked(bytes));
    EXPECT_TRUE(IsChecked(mb));
    EXPECT_NE(p.ReadIni().value_or("").find("表示=1"), std::string::npos);

    ASSERT_EQ(Act(FindControl(setup, ControlId::bbtnReturn), kPress), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(setup); }))
        << "戻る's action did not hide the dialog";
    CloseAndExpectExit0(p, meter);
}

// The system button's action, when the click opens the error box (the
// interval saved is no number): the client's call has returned while the
// box is still up, as a click's caller would, so a screen reader is free to
// read the box; closing it goes on as after a click.
struct ActionCall {
    HWND button;
    HRESULT hr = E_PENDING;
};

DWORD WINAPI CallAction(void* param) {
    auto* call = static_cast<ActionCall*>(param);
    ScreenReaderThread com;  // a client thread of its own, as a screen reader's
    HeldObject object = ObjectFromWindow(call->button, OBJID_CLIENT);
    call->hr = object ? DoDefaultAction(object.get()) : E_FAIL;
    return 0;
}

TEST(Access, AnActionThatOpensTheErrorBoxReturnsWhileTheBoxIsUp) {
    Program p;
    p.WriteIni(kQuietIni);
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr);
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    // Read when the dialog is shown: broken after the meter came up.
    p.WriteIni("[設定]\r\nモード=0\r\n間隔=abc\r\n表示=1\r\n");

    ActionCall call{FindControl(meter, ControlId::bbtnSystem)};
    HANDLE thread = CreateThread(nullptr, 0, CallAction, &call, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HWND box = p.WaitTop(kBoxClass);
    const bool returned = WaitForSingleObject(thread, Scaled(5000)) == WAIT_OBJECT_0;
    const bool boxStillUp = box && IsWindow(box);
    MessageBoxView view;
    if (box) {
        view = ReadMessageBox(box);
        PostClick(FindControl(box, IDOK));
    }
    // Either way the call ends: at the latest once the box is closed.
    EXPECT_EQ(WaitForSingleObject(thread, Scaled(10000)), WAIT_OBJECT_0);
    CloseHandle(thread);

    ASSERT_NE(box, nullptr) << "the action opened no error box (it answered 0x" << std::hex
                            << call.hr << ")";
    EXPECT_TRUE(returned && boxStillUp) << "the call waited for the box to be closed";
    EXPECT_EQ(call.hr, S_OK);
    EXPECT_EQ(Utf8(view.text), u8"'abc' は整数ではありません.");
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(setup) != FALSE; }))
        << "no dialog after the error box";
    CloseAndExpectExit0(p, meter);
}

// Name and value changes of one window, heard as a screen reader hears them:
// through an out-of-context hook, in this process (whose thread gets them as
// messages).
class Changes {
public:
    Changes(DWORD pid, HWND of) {
        of_ = of;
        names_ = values_ = 0;
        hook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Note,
                                pid, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~Changes() {
        if (hook_) UnhookWinEvent(hook_);
    }
    bool Hooked() const { return hook_ != nullptr; }
    // Takes the events on their way, then tells how many of each came.
    void Settle() const {
        const ULONGLONG end = GetTickCount64() + Scaled(500);
        do {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
            Sleep(10);
        } while (GetTickCount64() < end);
    }
    int Names() const { return names_; }
    int Values() const { return values_; }

private:
    static void CALLBACK Note(HWINEVENTHOOK, DWORD event, HWND w, LONG object, LONG child, DWORD,
                              DWORD) {
        if (w != of_ || object != OBJID_CLIENT || child != CHILDID_SELF) return;
        if (event == EVENT_OBJECT_NAMECHANGE) ++names_;
        if (event == EVENT_OBJECT_VALUECHANGE) ++values_;
    }
    static inline HWND of_ = nullptr;
    static inline int names_ = 0;
    static inline int values_ = 0;
    HWINEVENTHOOK hook_ = nullptr;
};

// A figure is its panel's value and also in its name; a change of the
// figure is heard as a change of both, and a text written again as none.
TEST(Access, AFiguresChangeIsHeardAsTheNamesAndTheValues) {
    ScreenReaderThread com;
    ASSERT_TRUE(com.Ready());
    Program p;
    p.WriteIni(kQuietIni);
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr);
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    HWND phys = FindControl(meter, ControlId::pnlPhys);
    HeldObject held = ObjectFromWindow(phys, OBJID_CLIENT);
    ASSERT_TRUE(held);
    const std::wstring usedFigure = TextOf(phys);
    AccRead read = Read(held.get());
    EXPECT_EQ(Utf8(read.name), Utf8(PanelName(L"物理メモリ", phys)));
    EXPECT_EQ(Utf8(read.value), Utf8(usedFigure));

    Changes changes(p.Pid(), phys);
    ASSERT_TRUE(changes.Hooked());
    ASSERT_TRUE(p.SendForeign(phys, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(usedFigure.c_str()),
                              "WM_SETTEXT"));
    changes.Settle();
    EXPECT_EQ(changes.Names(), 0) << "the same text again";
    EXPECT_EQ(changes.Values(), 0) << "the same text again";

    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    ASSERT_TRUE(Click(FindControl(setup, ControlId::rgModeFree)));
    ASSERT_TRUE(Click(FindControl(setup, ControlId::bbtnSet)));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(phys) != usedFigure; }));
    changes.Settle();
    EXPECT_EQ(changes.Names(), 1);
    EXPECT_EQ(changes.Values(), 1);
    read = Read(held.get());
    EXPECT_EQ(Utf8(read.name), Utf8(PanelName(L"物理メモリ", phys)));
    EXPECT_EQ(Utf8(read.value), Utf8(TextOf(phys)));
    CloseAndExpectExit0(p, meter);
}

// What a UI Automation client hears of each figure panel (Narrator's way):
// a text's name, where the figure must be, for it never reads the MSAA
// value. Wine 8 has no client of its own.
TEST(AccessUia, AClientHearsEachFigureInItsPanelsName) {
    ScreenReaderThread com;
    ASSERT_TRUE(com.Ready());
    Program p;
    p.WriteIni(kQuietIni);
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr);
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    const struct {
        HWND panel;
        const wchar_t* what;
    } panels[] = {
        {FindControl(meter, ControlId::pnlPhys), L"物理メモリ"},
        {FindControl(meter, ControlId::pnlVirtual), L"仮想メモリ"},
        {FindControl(setup, ControlId::pnlSec), L"更新間隔（秒）"},
    };
    for (const auto& c : panels) {
        SCOPED_TRACE(Utf8(c.what));
        ASSERT_FALSE(TextOf(c.panel).empty());
        HRESULT hr = E_FAIL;
        const std::wstring name = UiaNameOf(c.panel, &hr);
        std::printf("%s: heard %s\n", Utf8(c.what).c_str(), Utf8(name).c_str());
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(Utf8(name), Utf8(PanelName(c.what, c.panel)));
    }
    CloseAndExpectExit0(p, meter);
}

}  // namespace
