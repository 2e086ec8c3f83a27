// What a screen reader reads of every control of both forms, through the
// object each window hands out for its client area.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BothForms.h"
#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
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
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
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
        setup_->Hide();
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
    const char* name;
    long role;
    const char* value;
    long state;     // these bits must be set
    long notState;  // these clear
};

TEST_F(Accessibility, EveryControlHasANameARoleAndWhatItShowsAsItsValue) {
    TfrmMain& m = *meter_;
    TfrmSetup& d = *setup_;
    constexpr long kChecked = STATE_SYSTEM_CHECKED, kOff = STATE_SYSTEM_UNAVAILABLE;
    const Expected expected[] = {
        {"frmMain", m.Handle(), "使用", ROLE_SYSTEM_WINDOW, "(none)", 0, 0},
        {"bbtnSystem", m.bbtnSystem.Handle(), "システム", ROLE_SYSTEM_PUSHBUTTON, "(none)", 0,
         kOff},
        {"pnlPhys", m.pnlPhys.Handle(), "物理メモリ", ROLE_SYSTEM_STATICTEXT, kUsedPhysMB, 0, 0},
        {"pnlVirtual", m.pnlVirtual.Handle(), "仮想メモリ", ROLE_SYSTEM_STATICTEXT, kUsedVirtMB, 0,
         0},
        {"frmSetup", d.Handle(), "設定", ROLE_SYSTEM_WINDOW, "(none)", 0, 0},
        {"rgMode", d.rgMode.Handle(), "表示データ", ROLE_SYSTEM_GROUPING, "(none)", 0, 0},
        {"rgMode[0]", d.rgMode.ItemHandle(0), "使用メモリ", ROLE_SYSTEM_RADIOBUTTON, "(none)",
         kChecked, kOff},
        {"rgMode[1]", d.rgMode.ItemHandle(1), "空きメモリ", ROLE_SYSTEM_RADIOBUTTON, "(none)", 0,
         kChecked | kOff},
        {"udSec", d.udSec.Handle(), "更新間隔（秒）", ROLE_SYSTEM_SPINBUTTON, "7", 0, 0},
        {"Label1", d.Label1.Handle(), "更新間隔（秒）", ROLE_SYSTEM_STATICTEXT, "(none)", 0, 0},
        {"bbtnSet", d.bbtnSet.Handle(), "設定", ROLE_SYSTEM_PUSHBUTTON, "(none)", 0, kOff},
        {"bbtnReturn", d.bbtnReturn.Handle(), "フォームを閉じる", ROLE_SYSTEM_PUSHBUTTON, "(none)",
         0, kOff},
        {"pnlSec", d.pnlSec.Handle(), "更新間隔（秒）", ROLE_SYSTEM_STATICTEXT, "7", 0, 0},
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

// EVENT_OBJECT_VALUECHANGE of one window, counted.
HWND g_watched = nullptr;
int g_valueChanges = 0;

void CALLBACK CountValueChange(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                               DWORD) {
    if (hwnd == g_watched && object == OBJID_CLIENT && child == CHILDID_SELF) ++g_valueChanges;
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
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    auto value = [&] {
        BSTR s = nullptr;
        return object->get_accValue(self, &s) == S_OK ? Text(s) : (SysFreeString(s), "(none)");
    };
    g_watched = m.pnlPhys.Handle();
    g_valueChanges = 0;
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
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
    DispMode = 1;  // free memory
    tick();
    EXPECT_EQ(value(), kFreePhysMB);
    EXPECT_EQ(g_valueChanges, 1);

    UnhookWinEvent(hook);
    object->Release();
    DispMode = 0;
}

}  // namespace
