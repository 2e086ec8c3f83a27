#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "Fakes.h"
#include "UMain.h"
#include "forms/Application.h"
#include "platform/ShiftJis.h"
#include "platform/Exception.h"

namespace {

class MainForm : public ::testing::Test {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        DispMode = 0;
        DispType = 0;
    }

    // A new meter window, the process's display, not yet shown.
    TfrmMain& Form() {
        display_.reset();
        form_ = std::make_unique<TMadeForm<TfrmMain>>(TestApplication());
        display_.emplace(*form_);
        return *form_;
    }

    void Tick(TfrmMain& form) { SendMessageW(form.Timer.Handle(), WM_TIMER, 1, 0); }

    void Save(const char* x, const char* y, const char* mode, const char* interval,
              const char* type) {
        settings.values = {
            {"X", x}, {"Y", y}, {"モード", mode}, {"間隔", interval}, {"表示", type}};
    }

    FakeSettings settings;
    const InstalledSettings installedSettings_{settings};
    // The figures below are FakeMemory's.
    FakeMemory memory;
    const InstalledMemory installedMemory_{memory};
    std::unique_ptr<TfrmMain> form_;
    std::optional<InstalledMeterDisplay> display_;
};

// The meter's tests whose windows stay hidden (see CMakeLists.txt).
using MainFormHidden = MainForm;

TEST_F(MainFormHidden, IsTheWindowTheOtherProgramsLookFor) {
    TfrmMain& form = Form();
    wchar_t cls[32];
    GetClassNameW(form.Handle(), cls, 32);
    EXPECT_STREQ(cls, L"TfrmMain");
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), TestApplication().Handle());
    EXPECT_EQ(GetParent(form.Handle()), TestApplication().Handle());  // owner, not parent
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetWindowTextLengthW(form.Handle()), 0);  // empty until the first refresh

    struct Child {
        int id;
        const wchar_t* cls;
        HWND hwnd;
    };
    const Child children[] = {{ControlId::bbtnSystem, L"Button", form.bbtnSystem.Handle()},
                              {ControlId::pnlPhys, L"TPanel", form.pnlPhys.Handle()},
                              {ControlId::pnlVirtual, L"TPanel", form.pnlVirtual.Handle()}};
    for (const auto& child : children) {
        HWND hwnd = GetDlgItem(form.Handle(), child.id);
        EXPECT_EQ(hwnd, child.hwnd) << child.id;
        GetClassNameW(hwnd, cls, 32);
        EXPECT_STREQ(cls, child.cls) << child.id;
    }
    // Tab order: creation order, and only the button is a stop.
    EXPECT_EQ(GetWindow(form.bbtnSystem.Handle(), GW_HWNDNEXT), form.pnlPhys.Handle());
    EXPECT_EQ(GetWindow(form.pnlPhys.Handle(), GW_HWNDNEXT), form.pnlVirtual.Handle());
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), form.bbtnSystem.Handle(), FALSE),
              form.bbtnSystem.Handle());

    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(104, form.Dpi(), 96));
    EXPECT_EQ(client.bottom, MulDiv(37, form.Dpi(), 96));
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(form.Left(), 161);
    EXPECT_EQ(form.Top(), 125);
    EXPECT_EQ(form.Timer.Interval(), 1000u);
    EXPECT_TRUE(form.Timer.Armed());
}

TEST_F(MainForm, EachControlHasItsHintAfterHalfASecondForTwoAndAHalf) {
    TfrmMain& form = Form();
    // The tooltip window is made when the pointer first comes over the form.
    EXPECT_EQ(FindHintWindow(form.Handle()), nullptr);
    form.Show();
    // That very first move counts: the button's hint comes up.
    const HWND hints = ShowHintOf(form.Handle(), form.bbtnSystem.Handle());
    ASSERT_NE(hints, nullptr) << "no hint shown";
    const auto current = CurrentHint(hints);
    ASSERT_NE(current.first, 0u);
    EXPECT_EQ(current.first, reinterpret_cast<UINT_PTR>(form.bbtnSystem.Handle()));
    EXPECT_EQ(current.second, "システム");
    EXPECT_EQ(SendMessageW(hints, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(hints, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
    EXPECT_EQ(SendMessageW(hints, TTM_GETTOOLCOUNT, 0, 0), 3);

    const std::pair<HWND, const char*> tools[] = {{form.bbtnSystem.Handle(), "システム"},
                                                  {form.pnlPhys.Handle(), "物理メモリ"},
                                                  {form.pnlVirtual.Handle(), "仮想メモリ"}};
    for (const auto& tool : tools) {
        EXPECT_EQ(HintText(hints, form.Handle(), tool.first), tool.second);
    }
}

TEST_F(MainFormHidden, APanelsWindowTextIsWhatItShows) {
    TfrmMain& form = Form();
    form.SetMeterText(MeterSlot::pnlPhys, "  5.50MB");
    form.SetMeterText(MeterSlot::pnlVirtual, "空き");
    form.SetMeterText(MeterSlot::Caption, "使用");
    wchar_t text[64];
    GetWindowTextW(form.pnlPhys.Handle(), text, 64);
    EXPECT_STREQ(text, L"  5.50MB");
    GetWindowTextW(form.pnlVirtual.Handle(), text, 64);
    EXPECT_STREQ(text, L"空き");
    GetWindowTextW(form.Handle(), text, 64);
    EXPECT_STREQ(text, L"使用");
    EXPECT_EQ(form.Caption(), "使用");
}

// A test of the meter run once a row of cases, each row with a fixture of
// its own.
template <class Row>
class MainFormRows : public MainForm, public ::testing::WithParamInterface<Row> {};

// A panel's client area as it draws it into a bitmap of ours
// (WM_PRINTCLIENT): per column, whether the text put any ink there, the
// bevel's rows and columns left out; and the ink itself, column by column.
struct Drawn {
    int width = 0;                       // the client area's
    std::vector<bool> inked;             // per column
    std::vector<std::vector<DWORD>> at;  // per column, its inner rows' pixels
    // The last inked column, or -1.
    int LastInk() const {
        for (int x = width - 1; x >= 0; --x)
            if (inked[x]) return x;
        return -1;
    }
};

Drawn DrawnText(HWND panel) {
    RECT client;
    GetClientRect(panel, &client);
    Drawn d;
    d.width = client.right;
    const int height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = d.width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(panel, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    const DWORD fill = pixels[(height / 2) * d.width + 1];  // inside the bevel, left of any text
    d.inked.assign(d.width, false);
    d.at.assign(d.width, {});
    for (int x = 1; x < d.width - 1; ++x) {
        for (int y = 1; y < height - 1; ++y) {
            const DWORD p = pixels[y * d.width + x];
            d.at[x].push_back(p);
            if (p != fill) d.inked[x] = true;
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return d;
}

// The width of a text in a control's font.
int TextWidth(HWND control, const wchar_t* text) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// A figure is right-aligned against the bevel's inner edge; one wider than
// the panel loses its left end, so its unit stays whole at the right.
using PanelText = MainFormRows<const char*>;

TEST_P(PanelText, EndsAtTheBevelsInnerEdgeWithItsLastCharactersWhole) {
    TfrmMain& form = Form();
    HWND panel = form.pnlPhys.Handle();
    form.pnlPhys.SetCaption("MB");
    const Drawn unit = DrawnText(panel);
    form.pnlPhys.SetCaption(GetParam());
    const Drawn figure = DrawnText(panel);

    const int innerRight = figure.width - 2;  // the bevel is the last column
    ASSERT_GE(figure.LastInk(), 0) << "no text drawn";
    // A glyph's ink may end a pixel before its advance does.
    EXPECT_GE(figure.LastInk(), innerRight - 1) << "the text ends short of the inner edge";
    const int unitWidth = TextWidth(panel, L"MB");
    ASSERT_GT(unitWidth, 0);
    // The columns where the unit's two characters stand, ink and paper.
    auto unitColumns = [&](const Drawn& d) {
        return std::vector(d.at.begin() + innerRight + 1 - unitWidth,
                           d.at.begin() + innerRight + 1);
    };
    EXPECT_TRUE(unitColumns(figure) == unitColumns(unit))
        << "the last " << unitWidth << " columns do not show the unit whole";
}

INSTANTIATE_TEST_SUITE_P(MainForm, PanelText, ::testing::Values(kUsedPhysMB, "12345678901234.00MB"),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("AFigure")
                                                    : std::string("AFigureWiderThanThePanel");
                         });

int panelTextWrites = 0;
WNDPROC panelProc = nullptr;
LRESULT CALLBACK CountTextWrites(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT) ++panelTextWrites;
    return CallWindowProcW(panelProc, hwnd, msg, wParam, lParam);
}

TEST_F(MainForm, APanelRedrawsOnlyANewTextAndAtOnceWhenShown) {
    TfrmMain& form = Form();
    HWND panel = form.pnlPhys.Handle();
    form.Show();
    form.pnlPhys.SetCaption("1byte");
    ValidateRect(panel, nullptr);
    panelTextWrites = 0;
    panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountTextWrites)));
    form.pnlPhys.SetCaption("1byte");
    EXPECT_EQ(panelTextWrites, 0);
    // Shown, it is drawn inside the text change: nothing is left to WM_PAINT.
    form.pnlPhys.SetCaption("2byte");
    EXPECT_EQ(panelTextWrites, 1);
    EXPECT_FALSE(GetUpdateRect(panel, nullptr, FALSE));
    EXPECT_EQ(form.pnlPhys.Caption(), "2byte");
    SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(panelProc));
}

TEST_F(MainForm, ShowReadsEverythingThenAppliesItAndRefreshesBeforeTheWindowIsSeen) {
    // Mode and type differ from the values the meter starts with.
    Save("-12", "40", "1", "5", "1");
    TfrmMain& form = Form();
    bool visibleInShow = true;
    std::string panelInShow = "?";
    form.OnShow = [&](TObject* sender) {
        visibleInShow = IsWindowVisible(form.Handle()) != FALSE;
        form.FormShow(sender);
        panelInShow = form.pnlPhys.Caption();
    };
    form.Show();

    EXPECT_FALSE(visibleInShow);
    EXPECT_EQ(panelInShow, kFreePhysMB);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(settings.log, (std::vector<std::string>{"read X", "read Y", "read モード",
                                                      "read 間隔", "read 表示"}));
    EXPECT_EQ(form.Left(), -12);
    EXPECT_EQ(form.Top(), 40);
    EXPECT_EQ(DispMode, 1);
    EXPECT_EQ(form.Timer.Interval(), 5000u);
    EXPECT_EQ(DispType, 1);
    EXPECT_EQ(form.pnlPhys.Caption(), kFreePhysMB);
    EXPECT_EQ(form.pnlVirtual.Caption(), kFreeVirtMB);
    EXPECT_EQ(form.Caption(), "空き");
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(MainForm, ShowWithNoSettingsFileUsesTheDefaults) {
    TfrmMain& form = Form();
    form.Show();
    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Timer.Interval(), 1000u);
    EXPECT_EQ(DispType, 1);
    EXPECT_EQ(form.pnlPhys.Caption(), kUsedPhysMB);
    EXPECT_EQ(form.Caption(), "使用");
}

// A text that is no integer ends FormShow at its step: what came before
// stays applied, the rest keeps the designed value (161, 125, mode 0,
// 1000 ms, type 0), the panels stay empty until the next tick, and the
// window is shown all the same.
struct FailureRow {
    const char* failing;
    const char* x;
    const char* y;
    const char* mode;
    const char* interval;
    const char* type;
    int32_t left, top, dispMode;
    uint32_t interval_ms;
    const char* tickPhys;  // what the next tick shows
    const char* tickCaption;
};

// A row's name in the test's name.
void PrintTo(const FailureRow& row, std::ostream* os) {
    *os << row.x << " " << row.y << " " << row.mode << " " << row.interval << " " << row.type;
}

const FailureRow kABadTextEndsShowAtItsStep[] = {
    {"X", "abc", "40", "1", "5", "1", 161, 125, 0, 1000, kUsedPhysBytes, "使用"},
    {"Y", "30", "abc", "1", "5", "1", 30, 125, 0, 1000, kUsedPhysBytes, "使用"},
    {"モード", "30", "40", "abc", "5", "1", 30, 40, 0, 1000, kUsedPhysBytes, "使用"},
    {"間隔", "30", "40", "1", "abc", "1", 30, 40, 1, 1000, kFreePhysBytes, "空き"},
    {"表示", "30", "40", "1", "5", "abc", 30, 40, 1, 5000, kFreePhysBytes, "空き"},
};

using ABadTextEndsTheMetersShowAtItsStep = MainFormRows<FailureRow>;

TEST_P(ABadTextEndsTheMetersShowAtItsStep, Row) {
    const FailureRow& row = GetParam();
    SCOPED_TRACE(row.failing);
    settings.log.clear();
    Save(row.x, row.y, row.mode, row.interval, row.type);
    TfrmMain& form = Form();
    form.Show();

    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"'abc' は整数ではありません."});
    EXPECT_EQ(settings.log.size(), 5u);  // every read was made
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Left(), row.left);
    EXPECT_EQ(form.Top(), row.top);
    EXPECT_EQ(DispMode, row.dispMode);
    EXPECT_EQ(form.Timer.Interval(), row.interval_ms);
    EXPECT_EQ(DispType, 0);
    EXPECT_EQ(form.pnlPhys.Caption(), "");
    EXPECT_EQ(form.pnlVirtual.Caption(), "");
    EXPECT_EQ(form.Caption(), "");

    Tick(form);
    EXPECT_EQ(form.pnlPhys.Caption(), row.tickPhys);
    EXPECT_EQ(form.Caption(), row.tickCaption);
}

INSTANTIATE_TEST_SUITE_P(MainForm, ABadTextEndsTheMetersShowAtItsStep,
                         ::testing::ValuesIn(kABadTextEndsShowAtItsStep));

TEST_F(MainForm, ARefusedTimerEndsShowLikeABadIntervalAndStaysDisarmed) {
    RecordTimers timers;
    Save("30", "40", "1", "5", "1");  // a type that would show if it were applied
    TfrmMain& form = Form();
    RecordTimers::refuse = true;
    form.Show();
    RecordTimers::refuse = false;

    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"タイマーを取得できません."});
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.Left(), 30);
    EXPECT_EQ(DispMode, 1);
    EXPECT_EQ(DispType, 0);  // not applied
    EXPECT_FALSE(form.Timer.Armed());
    EXPECT_EQ(form.pnlPhys.Caption(), "");
    form.Timer.SetInterval(5000);  // the same interval does not try again
    EXPECT_FALSE(form.Timer.Armed());
    form.Timer.SetInterval(2000);
    EXPECT_TRUE(form.Timer.Armed());
}

TEST_F(MainForm, HideSavesThePositionXThenY) {
    TfrmMain& form = Form();
    form.Show();
    SetWindowPos(form.Handle(), nullptr, -7, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settings.log.clear();
    form.Hide();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"write X=-7", "write Y=300"}));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.Visible());
    settings.log.clear();
    form.Hide();  // already hidden: no handler
    EXPECT_TRUE(settings.log.empty());
}

// Y is tried after X failed, and the failure is told once, whichever failed.
const char* const kHideTriesBothKeysAndTellsAFailedWriteOnce[] = {"X", "Y", "*"};

using HideTriesBothKeysAndTellsAFailedWriteOnce = MainFormRows<const char*>;

TEST_P(HideTriesBothKeysAndTellsAFailedWriteOnce, Row) {
    const char* failing = GetParam();
    SCOPED_TRACE(failing);
    TfrmMain& form = Form();
    form.Show();
    SetWindowPos(form.Handle(), nullptr, 12, 34, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settings.log.clear();
    settings.failWrite = failing;
    form.Hide();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"write X=12", "write Y=34"}));
    EXPECT_EQ(ReportedErrors(),
              std::vector<std::string>{std::string(FakeSettings::kWriteError) + "."});
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    settings.failWrite.clear();
}

INSTANTIATE_TEST_SUITE_P(MainForm, HideTriesBothKeysAndTellsAFailedWriteOnce,
                         ::testing::ValuesIn(kHideTriesBothKeysAndTellsAFailedWriteOnce));

TEST_F(MainForm, MinimiseAndRestoreRunNoHandlerAndTheMinimisedFormStillSavesAtExit) {
    ShowWindow(TestApplication().Handle(), SW_SHOWNOACTIVATE);
    Save("20", "30", "0", "1", "1");
    TfrmMain& form = Form();
    form.Show();
    settings.log.clear();

    TestApplication().Minimize();
    EXPECT_TRUE(TestApplication().Minimized());
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(form.Visible());
    TestApplication().Restore();
    EXPECT_FALSE(TestApplication().Minimized());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(settings.log.empty());  // not read again

    TestApplication().Minimize();
    form.Hide();  // what shutdown does to each form
    EXPECT_EQ(settings.log, (std::vector<std::string>{"write X=20", "write Y=30"}));
    TestApplication().Restore();
    EXPECT_FALSE(IsWindowVisible(form.Handle()));  // hidden forms stay hidden
    ShowWindow(TestApplication().Handle(), SW_HIDE);
}

TEST_F(MainFormHidden, AHandlerErrorIsReportedAndTheTimerGoesOn) {
    TfrmMain& form = Form();
    form.Timer.OnTimer = [](TObject*) { throw EConvertError("'x' は整数ではありません"); };
    Tick(form);
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"'x' は整数ではありません."});
    EXPECT_TRUE(form.Timer.Armed());
}

TEST(ApplicationWindowHidden, HandsAChangeOfSystemSettingsOn) {
    int changes = 0;
    TestApplication().OnSettingChange = [&] { ++changes; };
    SendMessageW(TestApplication().Handle(), WM_SETTINGCHANGE, 0, 0);
    TestApplication().OnSettingChange = nullptr;
    EXPECT_EQ(changes, 1);
    wchar_t cls[32], text[32];
    GetClassNameW(TestApplication().Handle(), cls, 32);
    GetWindowTextW(TestApplication().Handle(), text, 32);
    EXPECT_STREQ(cls, L"TApplication");
    EXPECT_STREQ(text, L"こもれび");
}

TEST_F(MainForm, ANegativeIntervalArmsTheLongestTimerTheSystemHas) {
    RecordTimers timers;
    Save("0", "0", "0", "-1", "0");
    TfrmMain& form = Form();
    form.Show();
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_EQ(form.Timer.Interval(), 4294966296u);
    EXPECT_TRUE(form.Timer.Armed());
    EXPECT_EQ(RecordTimers::calls, (std::vector<UINT>{1000u, USER_TIMER_MAXIMUM}));
}

}  // namespace
