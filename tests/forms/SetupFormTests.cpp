#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlIds.h"
#include "BothForms.h"
#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"
#include "forms/Application.h"
#include "platform/ShiftJis.h"

namespace {

const char kZeroMB[] = "  0.00MB";

const char kNotAnInteger[] = "'abc' は整数ではありません.";

// What the dialog's controls hold.
struct Shown {
    int32_t mode;
    int16_t position;
    std::string panel;
    int32_t type;
    bool operator==(const Shown& o) const {
        return mode == o.mode && position == o.position && panel == o.panel && type == o.type;
    }
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{mode " << s.mode << ", position " << s.position << ", panel \"" << s.panel
              << "\", type " << s.type << "}";
}

// The dialog beside a meter window, as the program has them: frmMain and
// frmSetup point to them, the meter is the readout's display, and the
// settings are in memory. The forms are made at the first Meter() or
// Dialog(), so a test can install a seam before them.
class SetupForm : public BothForms<> {
protected:
    void SetUp() override {
        ReportedErrors().clear();
        DispMode = 0;
        DispType = 0;
    }

    TfrmMain& Meter() {
        MakeFormsOnce();
        return *meter_;
    }
    TfrmSetup& Dialog() {
        MakeFormsOnce();
        return *setup_;
    }

    void Save(const char* mode, const char* interval, const char* type) {
        settings.values = {{"モード", mode}, {"間隔", interval}, {"表示", type}};
    }

    // Shows the dialog with these settings in the file, then forgets the log.
    TfrmSetup& ShowWith(const char* mode, const char* interval, const char* type) {
        Save(mode, interval, type);
        Dialog().Show();
        settings.log.clear();
        return Dialog();
    }

    // What a user's click does: the button's own click handling.
    static void Press(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
    static void PressSet(TfrmSetup& form) { Press(form.bbtnSet.Handle()); }

    // A mouse press and release on one arrow of the up-down.
    static void PressArrow(TUpDown& ud, bool right) {
        RECT r;
        GetClientRect(ud.Handle(), &r);
        const LPARAM at = MAKELPARAM(right ? r.right * 3 / 4 : r.right / 4, r.bottom / 2);
        SendMessageW(ud.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(ud.Handle(), WM_LBUTTONUP, 0, at);
    }

    static bool Checked(HWND item) { return SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    static Shown Read(TfrmSetup& form) {
        return Shown{form.rgMode.ItemIndex(), form.udSec.Position(), form.pnlSec.Caption(),
                     form.rgType.ItemIndex()};
    }

private:
    void MakeFormsOnce() {
        if (!setup_) MakeForms();
    }

    // The meter's figures below are FakeMemory's.
    FakeMemory memory_;
    const InstalledMemory installedMemory_{memory_};
};

// The dialog's tests whose windows stay hidden (see CMakeLists.txt).
using SetupFormHidden = SetupForm;

// A test of the dialog run once a row of cases, each row with a fixture of
// its own.
template <class Row>
class SetupFormRows : public SetupForm, public ::testing::WithParamInterface<Row> {};

// ---- The window and its controls as designed

TEST_F(SetupFormHidden, IsAHiddenDialogOwnedByTheApplicationWindow) {
    TfrmSetup& form = Dialog();
    wchar_t text[64];
    GetClassNameW(form.Handle(), text, 64);
    EXPECT_STREQ(text, L"TfrmSetup");
    GetWindowTextW(form.Handle(), text, 64);
    EXPECT_STREQ(text, L"設定");
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    // Owned, so no taskbar entry of its own.
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), TestApplication().Handle());
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE);
    EXPECT_EQ(style & WS_CHILD, 0);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(232, form.Dpi(), 96));
    EXPECT_EQ(client.bottom, MulDiv(101, form.Dpi(), 96));
}

struct ControlCase {
    int id;
    const wchar_t* cls;
    const char* text;
    RECT bounds;  // left, top, right, bottom at 96 dpi; the label's size is its text's
};

TEST_F(SetupFormHidden, ControlsHaveTheirIdsTextsAndPlaces) {
    TfrmSetup& form = Dialog();
    form.CreateControls();
    const ControlCase cases[] = {
        {ControlId::rgMode, L"Button", "表示データ", {8, 0, 185, 33}},
        {ControlId::rgModeUsed, L"Button", "使用メモリ", {16, 13, 99, 29}},
        {ControlId::rgModeFree, L"Button", "空きメモリ", {99, 13, 182, 29}},
        {ControlId::udSec, UPDOWN_CLASSW, "", {130, 72, 163, 97}},
        {ControlId::Label1, L"TLabel", "更新間隔（秒）", {8, 80, 0, 0}},
        {ControlId::bbtnSet, L"Button", "", {192, 8, 225, 33}},
        {ControlId::bbtnReturn, L"Button", "", {192, 40, 225, 65}},
        {ControlId::pnlSec, L"TPanel", "1", {96, 72, 129, 96}},
        {ControlId::rgType, L"Button", "表示タイプ", {8, 35, 185, 68}},
        {ControlId::rgTypeBytes, L"Button", "Ｂｙｔｅ", {16, 48, 99, 64}},
        {ControlId::rgTypeMB, L"Button", "ＭＢ", {99, 48, 182, 64}},
    };
    const UINT dpi = form.Dpi();
    HWND previous = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HWND hwnd = GetDlgItem(form.Handle(), c.id);
        ASSERT_NE(hwnd, nullptr);
        wchar_t buffer[64];
        GetClassNameW(hwnd, buffer, 64);
        EXPECT_STREQ(buffer, c.cls);
        GetWindowTextW(hwnd, buffer, 64);
        EXPECT_EQ(Narrow(buffer), c.text);
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, MulDiv(c.bounds.left, dpi, 96));
        EXPECT_EQ(r.top, MulDiv(c.bounds.top, dpi, 96));
        if (c.bounds.right) {
            EXPECT_EQ(r.right, MulDiv(c.bounds.right, dpi, 96));
            EXPECT_EQ(r.bottom, MulDiv(c.bounds.bottom, dpi, 96));
        }
        // Creation order, which is the tab order: the members' order.
        if (previous) {
            EXPECT_EQ(GetWindow(previous, GW_HWNDNEXT), hwnd);
        }
        previous = hwnd;
    }
    // The label, sized to its text, stops short of the panel.
    RECT label, panel;
    GetWindowRect(form.Label1.Handle(), &label);
    GetWindowRect(form.pnlSec.Handle(), &panel);
    EXPECT_GT(label.right - label.left, 0);
    EXPECT_LE(label.right, panel.left);
    EXPECT_GT(label.bottom - label.top, 0);
}

TEST_F(SetupForm, TheLabelIsSizedToItsTextWhenFirstShown) {
    TfrmSetup& form = Dialog();
    form.Show();
    HWND label = form.Label1.Handle();
    const std::wstring text = L"更新間隔（秒）";
    RECT expected{0, 0, 0, 0};
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &expected,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, MulDiv(8, form.Dpi(), 96));
    EXPECT_EQ(r.top, MulDiv(80, form.Dpi(), 96));
    EXPECT_GT(expected.right, 0);
    EXPECT_EQ(r.right - r.left, expected.right);
    EXPECT_EQ(r.bottom - r.top, expected.bottom);
}

// The label shows its window text: a new one, ours or another program's, is
// drawn and measured anew.
TEST_F(SetupForm, TheLabelFollowsANewWindowText) {
    TfrmSetup& form = Dialog();
    form.Show();
    HWND label = form.Label1.Handle();
    auto width = [label] {
        RECT r{};
        GetWindowRect(label, &r);
        return r.right - r.left;
    };
    const LONG designed = width();
    SetWindowTextW(label, L"秒");
    EXPECT_EQ(form.Label1.Caption(), "秒");
    EXPECT_GT(width(), 0);
    EXPECT_LT(width(), designed);
    SetWindowTextW(label, L"更新間隔（秒）");
    EXPECT_EQ(form.Label1.Caption(), "更新間隔（秒）");
    EXPECT_EQ(width(), designed);
    form.Hide();
}

struct FontCase {
    int id;
    const wchar_t* face;
    int height;  // character height at 96 dpi
    bool bold;
};

TEST_F(SetupFormHidden, ControlsUseTheirFonts) {
    TfrmSetup& form = Dialog();
    form.CreateControls();
    const FontCase cases[] = {
        {10, L"ＭＳ Ｐゴシック", 12, false}, {11, L"ＭＳ Ｐゴシック", 12, false},
        {22, L"ＭＳ Ｐゴシック", 12, false}, {31, L"ＭＳ Ｐゴシック", 13, true},
        {32, L"ＭＳ Ｐゴシック", 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto font = reinterpret_cast<HFONT>(
            SendMessageW(GetDlgItem(form.Handle(), c.id), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW lf{};
        ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        EXPECT_EQ(lf.lfHeight, -MulDiv(c.height, form.Dpi(), 96));
        EXPECT_EQ(lf.lfWeight >= FW_BOLD, c.bold);
        EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    }
}

TEST_F(SetupFormHidden, StartsWithTheDesignedValuesAndTheTypeGroupDisabled) {
    TfrmSetup& form = Dialog();
    EXPECT_EQ(Read(form), (Shown{0, 1, "1", 1}));
    // The controls' windows wait for the first show; made, they show the
    // designed values.
    EXPECT_EQ(GetWindow(form.Handle(), GW_CHILD), nullptr);
    form.CreateControls();
    EXPECT_EQ(Read(form), (Shown{0, 1, "1", 1}));
    EXPECT_TRUE(Checked(form.rgMode.ItemHandle(0)));
    EXPECT_FALSE(Checked(form.rgMode.ItemHandle(1)));
    EXPECT_FALSE(Checked(form.rgType.ItemHandle(0)));
    EXPECT_TRUE(Checked(form.rgType.ItemHandle(1)));
    for (int id : {ControlId::rgMode, ControlId::rgModeUsed, ControlId::rgModeFree})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(form.Handle(), id))) << id;
    for (int id : {ControlId::rgType, ControlId::rgTypeBytes, ControlId::rgTypeMB})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(form.Handle(), id))) << id;

    HWND ud = form.udSec.Handle();
    INT low = 0, high = 0;
    SendMessageW(ud, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                 reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 60);
    const LONG_PTR style = GetWindowLongPtrW(ud, GWL_STYLE);
    EXPECT_TRUE(style & UDS_HORZ);
    EXPECT_FALSE(style & (UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY));
    EXPECT_EQ(SendMessageW(ud, UDM_GETBUDDY, 0, 0), 0);
    // One acceleration entry of step 1 from the start: a held arrow never
    // speeds up.
    UDACCEL accel[4] = {};
    EXPECT_EQ(SendMessageW(ud, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(accel)), 1);
    EXPECT_EQ(accel[0].nSec, 0u);
    EXPECT_EQ(accel[0].nInc, 1u);
}

TEST_F(SetupFormHidden, TabStopsAreTheModeItemAndTheTwoButtons) {
    TfrmSetup& form = Dialog();
    form.CreateControls();
    HWND first = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
    EXPECT_EQ(first, form.rgMode.ItemHandle(0));
    HWND second = GetNextDlgTabItem(form.Handle(), first, FALSE);
    EXPECT_EQ(second, form.bbtnSet.Handle());
    HWND third = GetNextDlgTabItem(form.Handle(), second, FALSE);
    EXPECT_EQ(third, form.bbtnReturn.Handle());
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), third, FALSE), first);
    // Tab lands on the selected item.
    form.rgMode.SetItemIndex(1);
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), nullptr, FALSE), form.rgMode.ItemHandle(1));
}

TEST_F(SetupForm, TheTwoButtonsHaveTheirHints) {
    TfrmSetup& form = Dialog();
    EXPECT_EQ(FindHintWindow(form.Handle()), nullptr);
    form.Show();
    const HWND hints = ShowHintOf(form.Handle(), form.bbtnReturn.Handle());
    ASSERT_NE(hints, nullptr) << "no hint shown";
    const auto current = CurrentHint(hints);
    ASSERT_NE(current.first, 0u);
    EXPECT_EQ(current.second, "フォームを閉じる");
    EXPECT_EQ(SendMessageW(hints, TTM_GETTOOLCOUNT, 0, 0), 2);
    const std::pair<HWND, const char*> tools[] = {{form.bbtnSet.Handle(), "設定"},
                                                  {form.bbtnReturn.Handle(), "フォームを閉じる"}};
    for (const auto& tool : tools) {
        EXPECT_EQ(HintText(hints, form.Handle(), tool.first), tool.second);
    }
}

// The values a hidden dialog's controls are given before their windows
// exist are what those windows show when they are made, and what the
// controls report all along.
TEST_F(SetupFormHidden, ValuesSetBeforeTheWindowsExistAreWhatTheyShow) {
    const struct {
        int32_t mode;
        int16_t position;
        const char* panel;
        int32_t type;
        Shown is;  // what the controls then hold
    } cases[] = {
        {1, 7, "007", 0, {1, 7, "007", 0}},
        {-1, 100, "100", 5, {-1, 60, "100", 1}},  // clamped as with windows
        {7, -5, "", -3, {1, 1, "", -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        TMadeForm<TfrmSetup> form(TestApplication());
        form.rgMode.SetItemIndex(c.mode);
        form.udSec.SetPosition(c.position);
        form.pnlSec.SetCaption(c.panel);
        form.rgType.SetItemIndex(c.type);
        EXPECT_EQ(Read(form), c.is);
        ASSERT_EQ(GetWindow(form.Handle(), GW_CHILD), nullptr);
        form.CreateControls();
        EXPECT_EQ(Read(form), c.is);
        EXPECT_EQ(SendMessageW(form.udSec.Handle(), UDM_GETPOS32, 0, 0), c.is.position);
        wchar_t text[16];
        GetWindowTextW(form.pnlSec.Handle(), text, 16);
        EXPECT_EQ(Narrow(text), c.is.panel);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Checked(form.rgMode.ItemHandle(i)), c.is.mode == i) << "mode item " << i;
            EXPECT_EQ(Checked(form.rgType.ItemHandle(i)), c.is.type == i) << "type item " << i;
            EXPECT_FALSE(IsWindowEnabled(form.rgType.ItemHandle(i)));
        }
        // Tab lands on the selected mode item, or the first when none is.
        EXPECT_EQ(GetNextDlgTabItem(form.Handle(), nullptr, FALSE),
                  form.rgMode.ItemHandle(c.is.mode >= 0 ? c.is.mode : 0));
    }
}

// Which pixels of a button's state picture let the background through:
// drawn once on white and once on black, those are the ones that differ.
std::vector<bool> TransparentPixels(HIMAGELIST list, int index, int size) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> onWhite;
    std::vector<bool> through(static_cast<size_t>(size * size));
    for (int stock : {WHITE_BRUSH, BLACK_BRUSH}) {
        RECT r{0, 0, size, size};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(stock)));
        ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
        GdiFlush();
        if (onWhite.empty()) {
            onWhite.assign(pixels, pixels + size * size);
        } else {
            for (size_t i = 0; i < through.size(); ++i) through[i] = onWhite[i] != pixels[i];
        }
    }
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return through;
}

// Olive is the pictures' transparent background in every state of the
// button: normal, hot, pressed, disabled, default and stylus hot.
TEST_F(SetupForm, EveryButtonPictureKeepsItsTransparentBackgroundInEveryState) {
    Meter().Show();
    Dialog().Show();
    const std::pair<const char*, TBitBtn*> buttons[] = {{"bbtnSystem", &Meter().bbtnSystem},
                                                        {"bbtnSet", &Dialog().bbtnSet},
                                                        {"bbtnReturn", &Dialog().bbtnReturn}};
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        BUTTON_IMAGELIST list{};
        ASSERT_TRUE(
            SendMessageW(button->Handle(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)));
        ASSERT_EQ(ImageList_GetImageCount(list.himl), 6);
        int size = 0, height = 0;
        ImageList_GetIconSize(list.himl, &size, &height);
        const std::vector<bool> normal = TransparentPixels(list.himl, 0, size);
        EXPECT_NE(std::count(normal.begin(), normal.end(), true), 0) << "nothing transparent";
        for (int state = 1; state < 6; ++state) {
            const std::vector<bool> through = TransparentPixels(list.himl, state, size);
            if (state == 3) {  // the greyed copy: a picture of its own
                EXPECT_NE(std::count(through.begin(), through.end(), true), 0) << "state 3";
            } else {
                EXPECT_TRUE(through == normal)
                    << "state " << state << ": " << std::count(through.begin(), through.end(), true)
                    << " pixels let through, " << std::count(normal.begin(), normal.end(), true)
                    << " in the normal picture";
            }
        }
    }
    Dialog().Hide();
}

// ---- The radio group

TEST_F(SetupFormHidden, ItemIndexIsClampedToTheItems) {
    Dialog().CreateControls();
    TRadioGroup& group = Dialog().rgMode;
    const struct {
        int32_t set, is;
    } cases[] = {{1, 1},         {-1, -1}, {0, 0},          {2, 1}, {-2, -1},
                 {INT32_MAX, 1}, {0, 0},   {INT32_MIN, -1}, {7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        group.SetItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.is);
        EXPECT_EQ(Checked(group.ItemHandle(0)), c.is == 0);
        EXPECT_EQ(Checked(group.ItemHandle(1)), c.is == 1);
    }
}

TEST_F(SetupForm, AClickOnAnItemSelectsItInItsOwnGroupOnly) {
    TfrmSetup& form = Dialog();
    form.Show();
    Press(form.rgMode.ItemHandle(1));
    EXPECT_EQ(form.rgMode.ItemIndex(), 1);
    EXPECT_FALSE(Checked(form.rgMode.ItemHandle(0)));
    Press(form.rgMode.ItemHandle(0));
    EXPECT_EQ(form.rgMode.ItemIndex(), 0);
    EXPECT_FALSE(Checked(form.rgMode.ItemHandle(1)));
    // The other group is not touched by the auto radio buttons.
    EXPECT_EQ(form.rgType.ItemIndex(), 1);
    EXPECT_TRUE(Checked(form.rgType.ItemHandle(1)));
}

// Windows reports a click when an unchecked radio button merely gets the
// focus (Tab into a group with nothing selected); Wine does not, so the
// notification is also sent here as Windows sends it.
TEST_F(SetupForm, FocusOnAnItemOfAGroupWithNoneSelectedSelectsNothing) {
    TfrmSetup& form = ShowWith("-1", "1", "1");  // shown and active: focus on the first item
    HWND item = form.rgMode.ItemHandle(0);
    SetFocus(form.bbtnSet.Handle());
    SetFocus(item);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(ControlId::rgModeUsed, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(form.rgMode.ItemIndex(), -1);
    EXPECT_FALSE(Checked(item));
    Press(item);  // a real click does select
    EXPECT_EQ(form.rgMode.ItemIndex(), 0);
}

// ---- The up-down and the interval panel

struct ArrowCase {
    const char* saved;  // 間隔 in the file
    bool right;         // the arrow pressed
    int16_t position;   // afterwards
    const char* panel;
    bool clicked;
    TUDBtnType button;
};

// A row's name in the test's name.
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.saved << (c.right ? " right" : " left");
}

const ArrowCase kAStepThatChangesThePositionRunsTheClickWithTheNewPosition[] = {
    {"5", false, 4, "4", true, TUDBtnType::btPrev},
    {"5", true, 6, "6", true, TUDBtnType::btNext},
    {"060", true, 60, "060", false, {}},  // at the top: nothing changes
    {"01", false, 1, "01", false, {}},    // at the bottom
    {"100", true, 60, "100", false, {}},  // handed 100, held at 60
    {"100", false, 59, "59", true, TUDBtnType::btPrev},
};

using AStepThatChangesThePositionRunsTheClickWithTheNewPosition = SetupFormRows<ArrowCase>;

TEST_P(AStepThatChangesThePositionRunsTheClickWithTheNewPosition, Row) {
    const ArrowCase& c = GetParam();
    SCOPED_TRACE(std::string(c.saved) + (c.right ? " right" : " left"));
    TfrmSetup& form = ShowWith("0", c.saved, "1");
    struct Click {
        TUDBtnType button;
        int16_t position;
        std::string panel;
    };
    std::vector<Click> clicks;
    TUDClickEvent handler = form.udSec.OnClick;
    form.udSec.OnClick = [&](TObject* sender, TUDBtnType button) {
        clicks.push_back({button, form.udSec.Position(), form.pnlSec.Caption()});
        handler(sender, button);
    };

    PressArrow(form.udSec, c.right);
    EXPECT_EQ(form.udSec.Position(), c.position);
    EXPECT_EQ(form.pnlSec.Caption(), c.panel);
    ASSERT_EQ(clicks.size(), c.clicked ? 1u : 0u);
    if (c.clicked) {
        EXPECT_EQ(clicks[0].button, c.button);
        EXPECT_EQ(clicks[0].position, c.position);  // already the new one
        EXPECT_EQ(clicks[0].panel, c.saved);        // before udSecClick
    }
    EXPECT_TRUE(settings.log.empty());  // nothing stored or read
}

INSTANTIATE_TEST_SUITE_P(
    SetupForm, AStepThatChangesThePositionRunsTheClickWithTheNewPosition,
    ::testing::ValuesIn(kAStepThatChangesThePositionRunsTheClickWithTheNewPosition));

// ---- FormShow

TEST_F(SetupForm, ShowWithNoFileLoadsTheDefaults) {
    TfrmSetup& form = Dialog();
    form.rgMode.SetItemIndex(1);
    form.udSec.SetPosition(9);
    form.pnlSec.SetCaption("9");
    form.rgType.SetItemIndex(0);
    form.Show();
    EXPECT_EQ(settings.log, (std::vector<std::string>{"read モード", "read 間隔", "read 表示"}));
    EXPECT_EQ(Read(form), (Shown{0, 1, "1", 1}));
    EXPECT_TRUE(Checked(form.rgMode.ItemHandle(0)));
    EXPECT_TRUE(Checked(form.rgType.ItemHandle(1)));
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(ReportedErrors().empty());
}

struct LoadCase {
    const char* mode;
    const char* interval;
    const char* type;
    Shown shown;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.mode << " " << c.interval << " " << c.type;
}

// The panel shows the saved text; the up-down gets its low 16 bits as a
// signed number, taken to the nearer end of 1..60 when outside.
const LoadCase kShowLoadsTheSavedTextsIntoTheControls[] = {
    {"1", "007", "0", {1, 7, "007", 0}},
    {"0", "$1F", "1", {0, 31, "$1F", 1}},
    {"0", "65537", "1", {0, 1, "65537", 1}},     // low 16 bits: 1
    {"0", "65566", "1", {0, 30, "65566", 1}},    // low 16 bits: 30
    {"0", "-65506", "1", {0, 30, "-65506", 1}},  // low 16 bits: 30
    {"0", "70000", "1", {0, 60, "70000", 1}},    // 4464, held at 60
    {"0", "100", "1", {0, 60, "100", 1}},
    {"0", "0", "1", {0, 1, "0", 1}},
    {"0", "-5", "1", {0, 1, "-5", 1}},
    {"5", "1", "1", {1, 1, "1", 1}},
    {"-1", "1", "1", {-1, 1, "1", 1}},
    {"-7", "1", "1", {-1, 1, "1", 1}},
    {"0", "1", "7", {0, 1, "1", 1}},
    {"0", "1", "-3", {0, 1, "1", -1}},
};

using ShowLoadsTheSavedTextsIntoTheControls = SetupFormRows<LoadCase>;

TEST_P(ShowLoadsTheSavedTextsIntoTheControls, Row) {
    const LoadCase& c = GetParam();
    SCOPED_TRACE(std::string(c.mode) + " " + c.interval + " " + c.type);
    Save(c.mode, c.interval, c.type);
    Dialog().Show();
    EXPECT_EQ(Read(Dialog()), c.shown);
    EXPECT_TRUE(ReportedErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(SetupForm, ShowLoadsTheSavedTextsIntoTheControls,
                         ::testing::ValuesIn(kShowLoadsTheSavedTextsIntoTheControls));

struct ShowFailureCase {
    const char* failing;
    const char* mode;
    const char* interval;
    const char* type;
    Shown shown;
};

void PrintTo(const ShowFailureCase& c, std::ostream* os) {
    *os << c.mode << " " << c.interval << " " << c.type;
}

// A text that is no integer ends FormShow at its step; the controls after it
// keep what they held, and the dialog is shown all the same.
const ShowFailureCase kABadTextEndsShowAtItsStep[] = {
    {"モード", "abc", "9", "1", {1, 7, "7", 0}},
    {"間隔", "0", "abc", "1", {0, 7, "7", 0}},
    {"表示", "0", "9", "abc", {0, 9, "9", 0}},
};

using ABadTextEndsTheDialogsShowAtItsStep = SetupFormRows<ShowFailureCase>;

TEST_P(ABadTextEndsTheDialogsShowAtItsStep, Row) {
    const ShowFailureCase& c = GetParam();
    SCOPED_TRACE(c.failing);
    TfrmSetup& form = ShowWith("1", "7", "0");
    form.Hide();
    Save(c.mode, c.interval, c.type);
    form.Show();
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{kNotAnInteger});
    EXPECT_EQ(settings.log.size(), 3u);  // every read was made
    EXPECT_EQ(Read(form), c.shown);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

INSTANTIATE_TEST_SUITE_P(SetupForm, ABadTextEndsTheDialogsShowAtItsStep,
                         ::testing::ValuesIn(kABadTextEndsShowAtItsStep));

TEST_F(SetupForm, ABadIntervalOnTheFirstShowingKeepsTheDesignedPosition) {
    TfrmSetup& form = ShowWith("1", "abc", "0");
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{kNotAnInteger});
    EXPECT_EQ(Read(form), (Shown{1, 1, "1", 1}));
}

// ---- Showing and hiding

TEST_F(SetupForm, FirstShownCentredOnTheScreenThenWhereItWasLeft) {
    TfrmSetup& form = Dialog();
    form.Show();
    RECT r;
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, CenteredEdge(GetSystemMetrics(SM_CXSCREEN), r.right - r.left));
    EXPECT_EQ(r.top, CenteredEdge(GetSystemMetrics(SM_CYSCREEN), r.bottom - r.top));
    SetWindowPos(form.Handle(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    form.Hide();
    form.Show();
    EXPECT_EQ(form.Left(), 10);
    EXPECT_EQ(form.Top(), 20);
}

struct HideWay {
    const char* how;
    void (*hide)(TfrmSetup&);
};

void PrintTo(const HideWay& way, std::ostream* os) { *os << way.how; }

const HideWay kReturnButtonAndCloseBoxOnlyHide[] = {
    {"return button", [](TfrmSetup& f) { SendMessageW(f.bbtnReturn.Handle(), BM_CLICK, 0, 0); }},
    {"close box", [](TfrmSetup& f) { SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

using ReturnButtonAndCloseBoxOnlyHide = SetupFormRows<HideWay>;

TEST_P(ReturnButtonAndCloseBoxOnlyHide, Row) {
    const HideWay& way = GetParam();
    SCOPED_TRACE(way.how);
    Meter().Show();
    TfrmSetup& form = ShowWith("0", "3", "1");
    Press(form.rgMode.ItemHandle(1));
    PressArrow(form.udSec, true);
    ASSERT_EQ(Read(form), (Shown{1, 4, "4", 1}));

    way.hide(form);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_TRUE(IsWindowVisible(Meter().Handle()));  // the program goes on
    EXPECT_TRUE(settings.log.empty());               // nothing stored
    EXPECT_EQ(DispMode, 0);

    // The next showing reloads the file.
    form.Show();
    EXPECT_EQ(Read(form), (Shown{0, 3, "3", 1}));
}

INSTANTIATE_TEST_SUITE_P(SetupForm, ReturnButtonAndCloseBoxOnlyHide,
                         ::testing::ValuesIn(kReturnButtonAndCloseBoxOnlyHide));

TEST_F(SetupForm, TheSystemButtonShowsTheDialogModelessAndAgainOnlyBringsItToTheFront) {
    Save("0", "3", "1");
    Meter().Show();
    settings.log.clear();
    Press(Meter().bbtnSystem.Handle());
    TfrmSetup& form = Dialog();
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(settings.log, (std::vector<std::string>{"read モード", "read 間隔", "read 表示"}));
    // Modeless: the meter still takes input.
    EXPECT_TRUE(IsWindowEnabled(Meter().Handle()));
    EXPECT_TRUE(IsWindowEnabled(Meter().bbtnSystem.Handle()));

    Press(form.rgMode.ItemHandle(1));
    PressArrow(form.udSec, true);
    Save("0", "9", "0");
    settings.log.clear();
    SetActiveWindow(Meter().Handle());
    Press(Meter().bbtnSystem.Handle());
    EXPECT_TRUE(settings.log.empty());  // not reloaded
    EXPECT_EQ(Read(form), (Shown{1, 4, "4", 1}));
    EXPECT_EQ(GetActiveWindow(), form.Handle());
}

// ---- The set button

struct SetCase {
    const char* mode;
    const char* interval;
    const char* type;
    const char* stored[3];
    int32_t dispMode, dispType;
    uint32_t interval_ms;
    const char* caption;
    const char* phys;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.mode << " " << c.interval << " " << c.type;
}

// The meter runs at 5 s before each set, and its physical panel reads "old".
const SetCase kASetStoresTheShownTextsAndAppliesTheControls[] = {
    {"0", "1", "1", {"0", "1", "1"}, 0, 1, 1000, "使用", kUsedPhysMB},
    {"1", "007", "1", {"1", "007", "1"}, 1, 1, 7000, "空き", kFreePhysMB},
    {"5", "1", "1", {"1", "1", "1"}, 1, 1, 1000, "空き", kFreePhysMB},
    // No item selected: the readout's rule for modes other than 0 and 1.
    {"-1", "1", "1", {"-1", "1", "1"}, -1, 1, 1000, "", kZeroMB},
    {"0", "100", "1", {"0", "100", "1"}, 0, 1, 60000, "使用", kUsedPhysMB},
    {"0", "0", "1", {"0", "0", "1"}, 0, 1, 1000, "使用", kUsedPhysMB},
    {"0", "-5", "1", {"0", "-5", "1"}, 0, 1, 1000, "使用", kUsedPhysMB},
    {"0", "65537", "1", {"0", "65537", "1"}, 0, 1, 1000, "使用", kUsedPhysMB},
    {"0", "70000", "1", {"0", "70000", "1"}, 0, 1, 60000, "使用", kUsedPhysMB},
    {"0", "1", "7", {"0", "1", "1"}, 0, 1, 1000, "使用", kUsedPhysMB},
    // No type selected: the figures stay as they were.
    {"1", "1", "-3", {"1", "1", "-1"}, 1, -1, 1000, "空き", "old"},
};

using ASetStoresTheShownTextsAndAppliesTheControls = SetupFormRows<SetCase>;

TEST_P(ASetStoresTheShownTextsAndAppliesTheControls, Row) {
    const SetCase& c = GetParam();
    SCOPED_TRACE(std::string(c.mode) + " " + c.interval + " " + c.type);
    TfrmSetup& form = ShowWith(c.mode, c.interval, c.type);
    Meter().Timer.SetInterval(5000);
    Meter().pnlPhys.SetCaption("old");

    PressSet(form);
    EXPECT_TRUE(ReportedErrors().empty());
    EXPECT_EQ(settings.log, (std::vector<std::string>{std::string("write モード=") + c.stored[0],
                                                      std::string("write 間隔=") + c.stored[1],
                                                      std::string("write 表示=") + c.stored[2]}));
    EXPECT_EQ(DispMode, c.dispMode);
    EXPECT_EQ(DispType, c.dispType);
    EXPECT_EQ(Meter().Timer.Interval(), c.interval_ms);
    EXPECT_EQ(Meter().Caption(), c.caption);
    EXPECT_EQ(Meter().pnlPhys.Caption(), c.phys);
    EXPECT_TRUE(form.Visible());  // the dialog stays open
}

INSTANTIATE_TEST_SUITE_P(SetupForm, ASetStoresTheShownTextsAndAppliesTheControls,
                         ::testing::ValuesIn(kASetStoresTheShownTextsAndAppliesTheControls));

TEST_F(SetupForm, ASetShowsTheNewChoiceAtOnceAndStoresTheSteppedInterval) {
    TfrmSetup& form = ShowWith("0", "2", "1");
    Meter().Show();
    EXPECT_EQ(Meter().Caption(), "使用");
    Press(form.rgMode.ItemHandle(1));
    PressArrow(form.udSec, true);
    settings.log.clear();

    PressSet(form);
    EXPECT_EQ(settings.log,
              (std::vector<std::string>{"write モード=1", "write 間隔=3", "write 表示=1"}));
    EXPECT_EQ(Meter().Caption(), "空き");
    EXPECT_EQ(Meter().pnlPhys.Caption(), kFreePhysMB);
    EXPECT_EQ(Meter().Timer.Interval(), 3000u);
}

TEST_F(SetupForm, TheSameIntervalKeepsTheTickScheduleAndANewOneRestartsIt) {
    RecordTimers timers;  // before the meter, whose timer then goes through it
    TfrmSetup& form = ShowWith("0", "3", "1");
    PressSet(form);
    EXPECT_EQ(RecordTimers::calls, (std::vector<UINT>{1000, 3000}));
    PressSet(form);
    PressSet(form);
    EXPECT_EQ(RecordTimers::calls, (std::vector<UINT>{1000, 3000}));  // not re-armed
    PressArrow(form.udSec, false);
    PressSet(form);
    EXPECT_EQ(RecordTimers::calls, (std::vector<UINT>{1000, 3000, 2000}));
    EXPECT_TRUE(Meter().Timer.Armed());
}

// A write that fails is told once, after the whole set: every key is
// tried, and the meter follows the choice even though it is not stored.
const char* const kAFailedWriteIsToldOnceAfterEveryStepOfTheSet[] = {"モード", "間隔", "表示", "*"};

using AFailedWriteIsToldOnceAfterEveryStepOfTheSet = SetupFormRows<const char*>;

TEST_P(AFailedWriteIsToldOnceAfterEveryStepOfTheSet, Row) {
    const char* failing = GetParam();
    SCOPED_TRACE(failing);
    // Each shown value differs from what the meter starts with.
    TfrmSetup& form = ShowWith("1", "3", "1");
    Meter().SetCaption("old");
    settings.failWrite = failing;

    PressSet(form);
    EXPECT_EQ(ReportedErrors(),
              std::vector<std::string>{std::string(FakeSettings::kWriteError) + "."});
    EXPECT_EQ(settings.log,
              (std::vector<std::string>{"write モード=1", "write 間隔=3", "write 表示=1"}));
    EXPECT_EQ(DispMode, 1);
    EXPECT_EQ(DispType, 1);
    EXPECT_EQ(Meter().Timer.Interval(), 3000u);
    EXPECT_EQ(Meter().Caption(), "空き");
    EXPECT_EQ(Meter().pnlPhys.Caption(), kFreePhysMB);
    EXPECT_TRUE(form.Visible());
}

INSTANTIATE_TEST_SUITE_P(SetupForm, AFailedWriteIsToldOnceAfterEveryStepOfTheSet,
                         ::testing::ValuesIn(kAFailedWriteIsToldOnceAfterEveryStepOfTheSet));

TEST_F(SetupForm, ARefusedTimerEndsTheSetAfterTheFileWasWritten) {
    RecordTimers timers;  // before the meter, whose timer then goes through it
    TfrmSetup& form = ShowWith("1", "3", "0");
    Meter().SetCaption("old");
    RecordTimers::refuse = true;
    PressSet(form);
    RecordTimers::refuse = false;
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"タイマーを取得できません."});
    EXPECT_EQ(settings.log,
              (std::vector<std::string>{"write モード=1", "write 間隔=3", "write 表示=0"}));
    EXPECT_FALSE(Meter().Timer.Armed());
    EXPECT_EQ(DispMode, 0);
    EXPECT_EQ(Meter().Caption(), "old");
}

}  // namespace
