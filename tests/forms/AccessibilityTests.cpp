// What a screen reader reads of every control of both forms, through the
// object each window hands out for its client area.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <commctrl.h>
#include <psapi.h>
#include <servprov.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BothForms.h"
#include "ChildSelf.h"
#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/Accessible.h"
#include "platform/ShiftJis.h"

namespace {

struct Read {
    std::string name;  // "(none)" when it has none
    long role = 0;
    std::string value;  // "(none)" when it has none
    long state = 0;
};

std::string Text(BSTR s) {
    std::string text = s ? Narrow(std::wstring(s, SysStringLen(s))) : "(none)";
    SysFreeString(s);
    return text;
}

// What AccessibleObjectFromWindow's object tells of the window itself.
Read ReadAccessible(HWND hwnd) {
    Read r;
    IAccessible* object = nullptr;
    // __uuidof, not IID_IAccessible: the import library makes that name the
    // address of a thunk.
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        r.name = "(no object)";
        return r;
    }
    const VARIANT self = ChildSelf();
    BSTR s = nullptr;
    r.name = object->get_accName(self, &s) == S_OK ? Text(s) : (SysFreeString(s), "(none)");
    s = nullptr;
    r.value = object->get_accValue(self, &s) == S_OK ? Text(s) : (SysFreeString(s), "(none)");
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(object->get_accRole(self, &v)) && v.vt == VT_I4) r.role = v.lVal;
    VariantClear(&v);
    if (SUCCEEDED(object->get_accState(self, &v)) && v.vt == VT_I4) r.state = v.lVal;
    VariantClear(&v);
    object->Release();
    return r;
}

// The program's Shift_JIS as UTF-8, for the printed table.
std::string Utf8ForPrint(const std::string& text) {
    const std::wstring wide = Widen(text);
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::string RoleText(long role) {
    wchar_t text[64] = {};
    GetRoleTextW(static_cast<DWORD>(role), text, 64);
    return Narrow(text);
}

// The meter showing its figures and the dialog showing the settings.
class Accessibility : public BothForms<> {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ReportedErrors().clear();
        settings.values = {{"モード", "0"}, {"間隔", "7"}, {"表示", "1"}};
        MakeForms();
        meter_->Show();
        setup_->Show();
    }
    void TearDown() override {
        if (setup_) setup_->Hide();
        BothForms::TearDown();
        CoUninitialize();
    }

private:
    // The panels' figures below are FakeMemory's.
    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

struct Expected {
    const char* control;
    HWND hwnd;
    std::string name;
    long role;
    const char* value;
    long state;     // these bits must be set
    long notState;  // these clear
};

TEST_F(Accessibility, EveryControlHasANameARoleAndWhatItShowsAsItsValue) {
    TfrmMain& m = *meter_;
    TfrmSetup& d = *setup_;
    constexpr long kChecked = STATE_SYSTEM_CHECKED, kOff = STATE_SYSTEM_UNAVAILABLE;
    // Static text never takes the focus, so it must not be offered as able to.
    constexpr long kFocusable = STATE_SYSTEM_FOCUSABLE;
    const Expected expected[] = {
        // The meter is the window's client area, the settings window a dialog box.
        {"frmMain", m.Handle(), "使用", ROLE_SYSTEM_CLIENT, "(none)", 0, 0},
        {"bbtnSystem", m.bbtnSystem.Handle(), "システム", ROLE_SYSTEM_PUSHBUTTON, "(none)", 0,
         kOff},
        // A figure is named with what it is, and is the value too.
        {"pnlPhys", m.pnlPhys.Handle(), std::string("物理メモリ ") + kUsedPhysMB,
         ROLE_SYSTEM_STATICTEXT, kUsedPhysMB, 0, kFocusable},
        {"pnlVirtual", m.pnlVirtual.Handle(), std::string("仮想メモリ ") + kUsedVirtMB,
         ROLE_SYSTEM_STATICTEXT, kUsedVirtMB, 0, kFocusable},
        {"frmSetup", d.Handle(), "設定", ROLE_SYSTEM_DIALOG, "(none)", 0, 0},
        {"rgMode", d.rgMode.Handle(), "表示データ", ROLE_SYSTEM_GROUPING, "(none)", 0, 0},
        {"rgMode[0]", d.rgMode.ItemHandle(0), "使用メモリ", ROLE_SYSTEM_RADIOBUTTON, "(none)",
         kChecked, kOff},
        {"rgMode[1]", d.rgMode.ItemHandle(1), "空きメモリ", ROLE_SYSTEM_RADIOBUTTON, "(none)", 0,
         kChecked | kOff},
        {"udSec", d.udSec.Handle(), "更新間隔（秒）", ROLE_SYSTEM_SPINBUTTON, "7", 0, 0},
        {"Label1", d.Label1.Handle(), "更新間隔（秒）", ROLE_SYSTEM_STATICTEXT, "(none)", 0,
         kFocusable},
        {"bbtnSet", d.bbtnSet.Handle(), "設定", ROLE_SYSTEM_PUSHBUTTON, "(none)", 0, kOff},
        {"bbtnReturn", d.bbtnReturn.Handle(), "フォームを閉じる", ROLE_SYSTEM_PUSHBUTTON, "(none)",
         0, kOff},
        {"pnlSec", d.pnlSec.Handle(), "更新間隔（秒） 7", ROLE_SYSTEM_STATICTEXT, "7", 0,
         kFocusable},
        {"rgType", d.rgType.Handle(), "表示タイプ", ROLE_SYSTEM_GROUPING, "(none)", kOff, 0},
        {"rgType[0]", d.rgType.ItemHandle(0), "Ｂｙｔｅ", ROLE_SYSTEM_RADIOBUTTON, "(none)", kOff,
         kChecked},
        {"rgType[1]", d.rgType.ItemHandle(1), "ＭＢ", ROLE_SYSTEM_RADIOBUTTON, "(none)",
         kChecked | kOff, 0},
    };
    std::printf("%-11s %-24s %-18s %-10s %s\n", "control", "name", "role", "value", "state");
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.control);
        const Read r = ReadAccessible(e.hwnd);
        std::printf("%-11s %-24s %-18s %-10s %08lx\n", e.control, Utf8ForPrint(r.name).c_str(),
                    Utf8ForPrint(RoleText(r.role)).c_str(), Utf8ForPrint(r.value).c_str(), r.state);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.role, e.role) << RoleText(r.role);
        EXPECT_EQ(r.value, e.value);
        EXPECT_EQ(r.state & e.state, e.state) << std::hex << r.state;
        EXPECT_EQ(r.state & e.notState, 0) << std::hex << r.state;
    }
}

// The interfaces of the standard object's tree are ours where it has them,
// and each leads back to our one object (COM's rule of identity).
TEST_F(Accessibility, TheStandardObjectsTreeInterfacesArePassedOnAsOurOwn) {
    HWND hwnd = meter_->Handle();
    IAccessible* ours = nullptr;
    IAccessible* standard = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&ours)),
              S_OK);
    ASSERT_EQ(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&standard)),
              S_OK);
    IUnknown* identity = nullptr;
    ASSERT_EQ(ours->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity)), S_OK);
    const struct {
        const char* name;
        IID iid;
    } kInterfaces[] = {
        {"IEnumVARIANT", __uuidof(IEnumVARIANT)},
        {"IServiceProvider", __uuidof(IServiceProvider)},
        {"IAccIdentity",
         {0x7852b78d, 0x1cfd, 0x41c1, {0xa6, 0x15, 0x9c, 0x0c, 0x85, 0x96, 0x0b, 0x5f}}},
    };
    for (const auto& i : kInterfaces) {
        SCOPED_TRACE(i.name);
        IUnknown* fromStandard = nullptr;
        IUnknown* fromOurs = nullptr;
        const HRESULT standardHr =
            standard->QueryInterface(i.iid, reinterpret_cast<void**>(&fromStandard));
        const HRESULT oursHr = ours->QueryInterface(i.iid, reinterpret_cast<void**>(&fromOurs));
        std::printf("%-16s standard object 0x%08lx, ours 0x%08lx\n", i.name,
                    static_cast<unsigned long>(standardHr), static_cast<unsigned long>(oursHr));
        EXPECT_EQ(SUCCEEDED(oursHr), SUCCEEDED(standardHr));
        if (fromOurs) {
            IUnknown* back = nullptr;
            ASSERT_EQ(fromOurs->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&back)),
                      S_OK);
            EXPECT_EQ(back, identity) << "leads to another object";
            back->Release();
            fromOurs->Release();
        }
        if (fromStandard) fromStandard->Release();
    }
    identity->Release();
    standard->Release();
    ours->Release();
}

// A window whose WM_GETTEXTLENGTH answers more than its text, as the
// system's may (the length is an upper bound): what is read is the text.
LRESULT CALLBACK LongerLength(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    return msg == WM_GETTEXTLENGTH ? result + 8 : result;
}

TEST_F(Accessibility, ANameOrValueReadFromTheWindowTextIsExactlyTheText) {
    TfrmMain& m = *meter_;
    TfrmSetup& d = *setup_;
    // A radio button is named by its text, a panel's value is its figure.
    HWND item = d.rgMode.ItemHandle(0), panel = m.pnlPhys.Handle();
    ASSERT_TRUE(SetWindowSubclass(item, LongerLength, 1, 0));
    ASSERT_TRUE(SetWindowSubclass(panel, LongerLength, 1, 0));
    ASSERT_GT(GetWindowTextLengthW(panel), 8);
    const Read name = ReadAccessible(item), value = ReadAccessible(panel);
    RemoveWindowSubclass(item, LongerLength, 1);
    RemoveWindowSubclass(panel, LongerLength, 1);
    EXPECT_EQ(name.name, "使用メモリ") << name.name.size() << " bytes";
    EXPECT_EQ(value.value, kUsedPhysMB) << value.value.size() << " bytes";
}

// What a process holds, as the flood below measures it.
struct Holdings {
    DWORD handles = 0;
    int atoms = 0;        // of the global table, shared by every program of the desktop
    long privateKb = -1;  // -1: not known here
};

// Under Wine a process's private bytes read 0 (PrivateUsage); its anonymous
// memory, as the kernel counts it, is what it made for itself.
long PrivateKb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters) &&
        counters.PrivateUsage) {
        return static_cast<long>(counters.PrivateUsage / 1024);
    }
    HANDLE file = CreateFileW(L"Z:\\proc\\self\\status", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    char text[4096] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    const char* at = std::strstr(text, "RssAnon:");
    return at ? std::strtol(at + 8, nullptr, 10) : -1;
}

Holdings Holds() {
    Holdings h;
    // Counted one by one: Wine's GetProcessHandleCount answers 0.
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++h.handles;
    }
    wchar_t name[256];
    for (unsigned atom = 0xC000; atom <= 0xFFFF; ++atom) {
        if (GlobalGetAtomNameW(static_cast<ATOM>(atom), name, 256)) ++h.atoms;
    }
    h.privateKb = PrivateKb();
    return h;
}

void PrintGrowth(const char* who, const Holdings& before, const Holdings& after) {
    std::printf("%-44s handles %+ld, global atoms %+d, private KB %+ld\n", who,
                static_cast<long>(after.handles) - static_cast<long>(before.handles),
                after.atoms - before.atoms, after.privateKb - before.privateKb);
}

// Under Wine an answer to WM_GETOBJECT is a global atom naming the
// marshalled object (wine_oleacc:process:mapping:size), which the reader's ObjectFromLresult
// deletes. The table is the desktop's, shared with every test: an answer never read is given back
// here once measured. Elsewhere the answer is no atom of that name, and nothing is deleted.
void GiveBackUnread(const std::vector<LRESULT>& unread) {
    for (LRESULT answer : unread) {
        wchar_t name[64] = {};
        if (answer > 0 && answer <= 0xFFFF &&
            GlobalGetAtomNameW(static_cast<ATOM>(answer), name, 64) &&
            _wcsnicmp(name, L"wine_oleacc:", 12) == 0) {
            GlobalDeleteAtom(static_cast<ATOM>(answer));
        }
    }
}

constexpr int kFloodQuestions = 20000;

// A client that asks again and again, and reads only every other answer
// (ObjectFromLresult), as a hostile or broken one may: each window keeps
// one object, however often it is asked. The same flood of bare
// LresultFromObject calls on one standard object shows what Wine itself
// keeps for an answer nobody reads.
TEST_F(Accessibility, AFloodOfQuestionsLeavesOneObjectPerWindow) {
    const HWND windows[] = {meter_->Handle(), meter_->pnlPhys.Handle(), setup_->udSec.Handle(),
                            setup_->bbtnSet.Handle()};
    const std::size_t alive = AccessibleObjectsAlive();
    auto flood = [](int questions, auto answer) {
        std::vector<LRESULT> unread;
        for (int i = 0; i < questions; ++i) {
            const LRESULT result = answer(i);
            if (result <= 0) {
                ADD_FAILURE() << "question " << i << " got no object";
                break;
            }
            if ((i / 4) % 2) {
                unread.push_back(result);
                continue;
            }
            IAccessible* object = nullptr;
            if (SUCCEEDED(ObjectFromLresult(result, __uuidof(IAccessible), 0,
                                            reinterpret_cast<void**>(&object)))) {
                object->Release();
            }
        }
        return unread;
    };

    Holdings before = Holds();
    std::vector<LRESULT> unread = flood(kFloodQuestions, [&](int i) {
        return SendMessageW(windows[i % 4], WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    });
    Holdings after = Holds();
    GiveBackUnread(unread);
    std::printf("%d questions to 4 windows, every other one unread:\n", kFloodQuestions);
    PrintGrowth("our windows", before, after);
    EXPECT_EQ(AccessibleObjectsAlive(), alive + 4) << "objects, for 4 windows asked";

    IAccessible* standard = nullptr;
    ASSERT_EQ(CreateStdAccessibleObject(windows[1], OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&standard)),
              S_OK);
    before = Holds();
    // Fewer: what each answer keeps is the point, and the atoms are the
    // desktop's.
    unread = flood(kFloodQuestions / 5,
                   [&](int) { return LresultFromObject(__uuidof(IAccessible), 0, standard); });
    after = Holds();
    GiveBackUnread(unread);
    std::printf("%d questions, every other one unread:\n", kFloodQuestions / 5);
    PrintGrowth("LresultFromObject alone, one standard object", before, after);
    standard->Release();
}

// EVENT_OBJECT_VALUECHANGE and EVENT_OBJECT_NAMECHANGE of one window, counted.
HWND g_watched = nullptr;
int g_valueChanges = 0;
int g_nameChanges = 0;

void CALLBACK CountValueChange(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                               DWORD, DWORD) {
    if (hwnd != g_watched || object != OBJID_CLIENT || child != CHILDID_SELF) return;
    if (event == EVENT_OBJECT_VALUECHANGE) ++g_valueChanges;
    if (event == EVENT_OBJECT_NAMECHANGE) ++g_nameChanges;
}

void RunQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// An object a screen reader holds on to reads each refresh's figure, and
// hears of a change only when the figure changed.
TEST_F(Accessibility, APanelsValueFollowsEveryRefreshAndOnlyAChangeIsAnnounced) {
    TfrmMain& m = *meter_;
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(m.pnlPhys.Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    const VARIANT self = ChildSelf();
    auto value = [&] {
        BSTR s = nullptr;
        return object->get_accValue(self, &s) == S_OK ? Text(s) : (SysFreeString(s), "(none)");
    };
    g_watched = m.pnlPhys.Handle();
    g_valueChanges = g_nameChanges = 0;
    // The figure is in the name too: its change is also the name's.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                        CountValueChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    auto tick = [&] {
        SendMessageW(m.Timer.Handle(), WM_TIMER, 1, 0);
        RunQueue();
    };

    EXPECT_EQ(value(), kUsedPhysMB);
    tick();  // the same figures
    EXPECT_EQ(value(), kUsedPhysMB);
    EXPECT_EQ(g_valueChanges, 0);
    EXPECT_EQ(g_nameChanges, 0);
    DispMode = 1;  // free memory
    tick();
    EXPECT_EQ(value(), kFreePhysMB);
    EXPECT_EQ(g_valueChanges, 1);
    EXPECT_EQ(g_nameChanges, 1);

    UnhookWinEvent(hook);
    object->Release();
    DispMode = 0;
}

// Each method of IAccessible (and of what it comes with), called on an
// object whose window is gone.
struct GoneCase {
    const char* name;
    HRESULT (*call)(IAccessible*);
};

void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

// Out values are freed only where a method said it set them.
template <class F>
HRESULT WithBstr(F f) {
    BSTR s = nullptr;
    const HRESULT hr = f(&s);
    if (SUCCEEDED(hr)) SysFreeString(s);
    return hr;
}

template <class F>
HRESULT WithVariant(F f) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = f(&v);
    if (SUCCEEDED(hr)) VariantClear(&v);
    return hr;
}

template <class F>
HRESULT WithDispatch(F f) {
    IDispatch* d = nullptr;
    const HRESULT hr = f(&d);
    if (SUCCEEDED(hr) && d) d->Release();
    return hr;
}

const GoneCase kGoneCases[] = {
    {"GetTypeInfoCount",
     [](IAccessible* o) {
         UINT n = 0;
         return o->GetTypeInfoCount(&n);
     }},
    {"get_accName",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accName(ChildSelf(), s); });
     }},
    {"get_accValue",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accValue(ChildSelf(), s); });
     }},
    {"get_accDescription",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accDescription(ChildSelf(), s); });
     }},
    {"get_accHelp",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accHelp(ChildSelf(), s); });
     }},
    {"get_accHelpTopic",
     [](IAccessible* o) {
         LONG topic = 0;
         return WithBstr([&](BSTR* s) { return o->get_accHelpTopic(s, ChildSelf(), &topic); });
     }},
    {"get_accKeyboardShortcut",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accKeyboardShortcut(ChildSelf(), s); });
     }},
    {"get_accDefaultAction",
     [](IAccessible* o) {
         return WithBstr([o](BSTR* s) { return o->get_accDefaultAction(ChildSelf(), s); });
     }},
    {"get_accRole",
     [](IAccessible* o) {
         return WithVariant([o](VARIANT* v) { return o->get_accRole(ChildSelf(), v); });
     }},
    {"get_accState",
     [](IAccessible* o) {
         return WithVariant([o](VARIANT* v) { return o->get_accState(ChildSelf(), v); });
     }},
    {"get_accFocus",
     [](IAccessible* o) { return WithVariant([o](VARIANT* v) { return o->get_accFocus(v); }); }},
    {"get_accSelection",
     [](IAccessible* o) {
         return WithVariant([o](VARIANT* v) { return o->get_accSelection(v); });
     }},
    {"get_accParent",
     [](IAccessible* o) {
         return WithDispatch([o](IDispatch** d) { return o->get_accParent(d); });
     }},
    {"get_accChild",
     [](IAccessible* o) {
         VARIANT first = ChildSelf();
         first.lVal = 1;
         return WithDispatch([&](IDispatch** d) { return o->get_accChild(first, d); });
     }},
    {"get_accChildCount",
     [](IAccessible* o) {
         LONG n = 0;
         return o->get_accChildCount(&n);
     }},
    {"accLocation",
     [](IAccessible* o) {
         LONG x = 0, y = 0, w = 0, h = 0;
         return o->accLocation(&x, &y, &w, &h, ChildSelf());
     }},
    {"accNavigate",
     [](IAccessible* o) {
         return WithVariant(
             [o](VARIANT* v) { return o->accNavigate(NAVDIR_FIRSTCHILD, ChildSelf(), v); });
     }},
    {"accHitTest",
     [](IAccessible* o) {
         return WithVariant([o](VARIANT* v) { return o->accHitTest(1, 1, v); });
     }},
    {"accSelect", [](IAccessible* o) { return o->accSelect(SELFLAG_TAKEFOCUS, ChildSelf()); }},
    {"accDoDefaultAction", [](IAccessible* o) { return o->accDoDefaultAction(ChildSelf()); }},
    {"put_accName",
     [](IAccessible* o) {
         BSTR s = SysAllocString(L"x");
         const HRESULT hr = o->put_accName(ChildSelf(), s);
         SysFreeString(s);
         return hr;
     }},
    {"put_accValue",
     [](IAccessible* o) {
         BSTR s = SysAllocString(L"9");
         const HRESULT hr = o->put_accValue(ChildSelf(), s);
         SysFreeString(s);
         return hr;
     }},
    {"IOleWindow::GetWindow",
     [](IAccessible* o) {
         IOleWindow* window = nullptr;
         HRESULT hr = o->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&window));
         if (FAILED(hr)) return hr;
         HWND hwnd = nullptr;
         hr = window->GetWindow(&hwnd);
         window->Release();
         return hr;
     }},
};

class AccessibilityAfterDestroy : public Accessibility,
                                  public ::testing::WithParamInterface<GoneCase> {};

// A screen reader may hold an object long after its window went, and the
// handle may by then be another program's window: every call answers that
// the object is disconnected, and none reaches a window.
TEST_P(AccessibilityAfterDestroy, EveryMethodAnswersDisconnected) {
    const GoneCase& c = GetParam();
    struct Held {
        const char* control;
        IAccessible* object;
    };
    std::vector<Held> held;
    for (const auto& [control, hwnd] : {std::pair<const char*, HWND>{"frmSetup", setup_->Handle()},
                                        {"udSec", setup_->udSec.Handle()},
                                        {"bbtnSet", setup_->bbtnSet.Handle()},
                                        {"pnlSec", setup_->pnlSec.Handle()},
                                        {"pnlPhys", meter_->pnlPhys.Handle()}}) {
        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)),
                  S_OK)
            << control;
        held.push_back({control, object});
    }
    setup_->Hide();
    frmSetup = nullptr;
    setup_.reset();
    display_.reset();
    frmMain = nullptr;
    meter_.reset();

    for (const Held& h : held) {
        const HRESULT hr = c.call(h.object);
        EXPECT_TRUE(hr == CO_E_OBJNOTCONNECTED || hr == RPC_E_DISCONNECTED)
            << h.control << " answered 0x" << std::hex << hr;
        h.object->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, AccessibilityAfterDestroy, ::testing::ValuesIn(kGoneCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ':') ch = '_';
                             }
                             return name;
                         });

// At the program's end every object still held is cut off, also one whose
// window has not gone yet: no client calls into a program that is ending.
TEST_F(Accessibility, TheEndDisconnectsEveryObjectStillHeld) {
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(meter_->pnlPhys.Handle(), OBJID_CLIENT,
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
              S_OK);
    VARIANT self = ChildSelf();
    BSTR name = nullptr;
    ASSERT_EQ(object->get_accName(self, &name), S_OK);
    SysFreeString(name);
    name = nullptr;
    EndAccessibility();
    EXPECT_EQ(object->get_accName(self, &name), CO_E_OBJNOTCONNECTED);
    object->Release();
}

}  // namespace
