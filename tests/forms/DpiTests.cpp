// WM_DPICHANGED, as Windows sends it when a window moves to a monitor of
// another scale: each form lays itself out again, with its fonts and button
// pictures made anew. Every control of both forms, in literal pixels at
// 120 dpi (125 %), 144 (150 %), 192 (200 %) and back at 96.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Fakes.h"
#include "OtherThread.h"
#include "UMain.h"
#include "USetup.h"

namespace {

struct Box {
    LONG left, top, width, height;
};

void ExpectBox(HWND control, const Box& b, const std::string& name) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, b.left) << name;
    EXPECT_EQ(r.top, b.top) << name;
    EXPECT_EQ(r.right - r.left, b.width) << name;
    EXPECT_EQ(r.bottom - r.top, b.height) << name;
}

void ExpectClient(HWND form, SIZE size) {
    RECT r{};
    GetClientRect(form, &r);
    EXPECT_EQ(r.right, size.cx);
    EXPECT_EQ(r.bottom, size.cy);
}

// The character height of the font the control draws with; 0 for none or
// for a handle that was deleted.
int FontHeight(HWND control) {
    LOGFONTW lf{};
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    return font && GetObjectW(font, sizeof lf, &lf) ? -lf.lfHeight : 0;
}

void ExpectGlyph(HWND button, int size, const std::string& name) {
    BUTTON_IMAGELIST list{};
    int cx = 0, cy = 0;
    if (SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)) && list.himl)
        ImageList_GetIconSize(list.himl, &cx, &cy);
    EXPECT_EQ(cx, size) << name << ": the picture was not rebuilt";
    EXPECT_EQ(cy, size) << name << ": the picture was not rebuilt";
}

void ChangeDpi(HWND form, UINT dpi) {
    RECT suggested{};
    GetWindowRect(form, &suggested);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

class DpiChange : public ::testing::Test {
protected:
    FakeSettings settings;
    const InstalledSettings installed{settings};
};

// Those whose windows stay hidden (see CMakeLists.txt).
using DpiChangeHidden = DpiChange;

// Each number is the 96-dpi design's (UMain.cpp) times dpi / 96, rounded half
// up, written out by hand. The pictures grow in whole multiples of 16 only.
struct MeterLayout {
    UINT dpi;
    SIZE client;
    Box bbtnSystem, pnlPhys, pnlVirtual;
    int panelFont;  // character height of both panels
    int glyph;      // square
};

const MeterLayout kMeterLayouts[] = {
    {
        .dpi = 120,
        .client = {130, 46},
        .bbtnSystem = {3, 5, 38, 38},
        .pnlPhys = {44, 0, 81, 21},
        .pnlVirtual = {44, 23, 81, 21},
        .panelFont = 14,
        .glyph = 16,
    },
    {
        .dpi = 144,
        .client = {156, 56},
        .bbtnSystem = {3, 6, 45, 45},
        .pnlPhys = {53, 0, 98, 26},
        .pnlVirtual = {53, 27, 98, 26},
        .panelFont = 17,
        .glyph = 32,
    },
    {
        .dpi = 192,
        .client = {208, 74},
        .bbtnSystem = {4, 8, 60, 60},
        .pnlPhys = {70, 0, 130, 34},
        .pnlVirtual = {70, 36, 130, 34},
        .panelFont = 22,
        .glyph = 32,
    },
    {
        .dpi = 96,
        .client = {104, 37},
        .bbtnSystem = {2, 4, 30, 30},
        .pnlPhys = {35, 0, 65, 17},
        .pnlVirtual = {35, 18, 65, 17},
        .panelFont = 11,
        .glyph = 16,
    },
};

void ExpectMeter(TfrmMain& form, const MeterLayout& c) {
    ExpectClient(form.Handle(), c.client);
    ExpectBox(form.bbtnSystem.Handle(), c.bbtnSystem, "bbtnSystem");
    ExpectBox(form.pnlPhys.Handle(), c.pnlPhys, "pnlPhys");
    ExpectBox(form.pnlVirtual.Handle(), c.pnlVirtual, "pnlVirtual");
    EXPECT_EQ(FontHeight(form.pnlPhys.Handle()), c.panelFont) << "pnlPhys";
    EXPECT_EQ(FontHeight(form.pnlVirtual.Handle()), c.panelFont) << "pnlVirtual";
    ExpectGlyph(form.bbtnSystem.Handle(), c.glyph, "bbtnSystem");
}

// The dialog, shown, so that the label has been sized to its text. The
// numbers come from USetup.cpp as the meter's do; a radio item's box is its
// cell of the group at 96 dpi (the mode group's first at 16, 13, 83 x 16, the
// second 83 to the right, the type group's 35 lower), each of left, top,
// width and height scaled alone. The label's left and top are scaled; its
// size is what its text measures in the prefix's fonts (IPA P Gothic bold
// for ＭＳ Ｐゴシック), read once from a run: 86 x 14 at 96 dpi, the designed
// width, and at each scale about that times the new character height over 13.
struct DialogLayout {
    UINT dpi;
    SIZE client;
    Box rgMode, rgModeItems[2], udSec, Label1, bbtnSet, bbtnReturn, pnlSec, rgType, rgTypeItems[2];
    int formFont;   // character height of the groups' frames and items
    int labelFont;  // of Label1
    int panelFont;  // of pnlSec
    int glyph;      // both buttons' pictures, square
};

const DialogLayout kDialogLayouts[] = {
    {
        .dpi = 120,
        .client = {290, 126},
        .rgMode = {10, 0, 221, 41},
        .rgModeItems = {{20, 16, 104, 20}, {124, 16, 104, 20}},
        .udSec = {163, 90, 41, 31},
        .Label1 = {10, 100, 105, 17},
        .bbtnSet = {240, 10, 41, 31},
        .bbtnReturn = {240, 50, 41, 31},
        .pnlSec = {120, 90, 41, 30},
        .rgType = {10, 44, 221, 41},
        .rgTypeItems = {{20, 60, 104, 20}, {124, 60, 104, 20}},
        .formFont = 15,
        .labelFont = 16,
        .panelFont = 19,
        .glyph = 16,
    },
    {
        .dpi = 144,
        .client = {348, 152},
        .rgMode = {12, 0, 266, 50},
        .rgModeItems = {{24, 20, 125, 24}, {149, 20, 125, 24}},
        .udSec = {195, 108, 50, 38},
        .Label1 = {12, 120, 129, 22},
        .bbtnSet = {288, 12, 50, 38},
        .bbtnReturn = {288, 60, 50, 38},
        .pnlSec = {144, 108, 50, 36},
        .rgType = {12, 53, 266, 50},
        .rgTypeItems = {{24, 72, 125, 24}, {149, 72, 125, 24}},
        .formFont = 18,
        .labelFont = 20,
        .panelFont = 23,
        .glyph = 32,
    },
    {
        .dpi = 192,
        .client = {464, 202},
        .rgMode = {16, 0, 354, 66},
        .rgModeItems = {{32, 26, 166, 32}, {198, 26, 166, 32}},
        .udSec = {260, 144, 66, 50},
        .Label1 = {16, 160, 165, 28},
        .bbtnSet = {384, 16, 66, 50},
        .bbtnReturn = {384, 80, 66, 50},
        .pnlSec = {192, 144, 66, 48},
        .rgType = {16, 70, 354, 66},
        .rgTypeItems = {{32, 96, 166, 32}, {198, 96, 166, 32}},
        .formFont = 24,
        .labelFont = 26,
        .panelFont = 30,
        .glyph = 32,
    },
    {
        .dpi = 96,
        .client = {232, 101},
        .rgMode = {8, 0, 177, 33},
        .rgModeItems = {{16, 13, 83, 16}, {99, 13, 83, 16}},
        .udSec = {130, 72, 33, 25},
        .Label1 = {8, 80, 86, 14},
        .bbtnSet = {192, 8, 33, 25},
        .bbtnReturn = {192, 40, 33, 25},
        .pnlSec = {96, 72, 33, 24},
        .rgType = {8, 35, 177, 33},
        .rgTypeItems = {{16, 48, 83, 16}, {99, 48, 83, 16}},
        .formFont = 12,
        .labelFont = 13,
        .panelFont = 15,
        .glyph = 16,
    },
};

void ExpectGroup(TRadioGroup& group, const Box& frame, const Box (&items)[2], int font,
                 const std::string& name) {
    ExpectBox(group.Handle(), frame, name);
    EXPECT_EQ(FontHeight(group.Handle()), font) << name;
    ASSERT_EQ(group.ItemCount(), 2) << name;
    for (int i = 0; i < 2; ++i) {
        const std::string item = name + " item " + std::to_string(i);
        ExpectBox(group.ItemHandle(i), items[i], item);
        EXPECT_EQ(FontHeight(group.ItemHandle(i)), font) << item;
    }
}

void ExpectDialog(TfrmSetup& form, const DialogLayout& c) {
    ExpectClient(form.Handle(), c.client);
    ExpectGroup(form.rgMode, c.rgMode, c.rgModeItems, c.formFont, "rgMode");
    ExpectBox(form.udSec.Handle(), c.udSec, "udSec");
    ExpectBox(form.Label1.Handle(), c.Label1, "Label1");
    EXPECT_EQ(FontHeight(form.Label1.Handle()), c.labelFont) << "Label1";
    ExpectBox(form.bbtnSet.Handle(), c.bbtnSet, "bbtnSet");
    ExpectGlyph(form.bbtnSet.Handle(), c.glyph, "bbtnSet");
    ExpectBox(form.bbtnReturn.Handle(), c.bbtnReturn, "bbtnReturn");
    ExpectGlyph(form.bbtnReturn.Handle(), c.glyph, "bbtnReturn");
    ExpectBox(form.pnlSec.Handle(), c.pnlSec, "pnlSec");
    EXPECT_EQ(FontHeight(form.pnlSec.Handle()), c.panelFont) << "pnlSec";
    ExpectGroup(form.rgType, c.rgType, c.rgTypeItems, c.formFont, "rgType");
}

}  // namespace

TEST_F(DpiChangeHidden, TheMeterIsLaidOutAgainAtEachScaleAndBackAt96) {
    TMadeForm<TfrmMain> form(TestApplication());
    for (const MeterLayout& c : kMeterLayouts) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        ChangeDpi(form.Handle(), c.dpi);
        ExpectMeter(form, c);
    }
}

TEST_F(DpiChange, TheDialogIsLaidOutAgainAtEachScaleAndBackAt96) {
    TMadeForm<TfrmSetup> form(TestApplication());
    form.Show();
    for (const DialogLayout& c : kDialogLayouts) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        ChangeDpi(form.Handle(), c.dpi);
        ExpectDialog(form, c);
    }
    form.Hide();
}

// A hidden dialog whose controls have no windows yet makes them at the scale
// it has by then.
TEST_F(DpiChange, TheDialogsControlsMadeAfterAChangeAreMadeAtTheNewScale) {
    for (const DialogLayout& c : kDialogLayouts) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        TMadeForm<TfrmSetup> form(TestApplication());
        ChangeDpi(form.Handle(), c.dpi);
        ExpectClient(form.Handle(), c.client);
        form.Show();
        ExpectDialog(form, c);
        form.Hide();
    }
}

// Windows suggests the window's place at the new scale (lParam): the form
// goes there, and a window dragged across a monitor's edge stays across it.
// Its size is the one its client area needs at that scale, whatever the
// suggested size.
TEST_F(DpiChange, TheFormGoesWhereWindowsSuggestsWithTheClientSizeItNeeds) {
    TMadeForm<TfrmMain> form(TestApplication());
    const struct {
        UINT dpi;
        RECT suggested;
        SIZE client;
    } cases[] = {
        {144, {400, 300, 600, 400}, {156, 56}},
        {96, {210, 120, 320, 170}, {104, 37}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        RECT suggested = c.suggested;
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(form.Left(), c.suggested.left);
        EXPECT_EQ(form.Top(), c.suggested.top);
        ExpectClient(form.Handle(), c.client);
    }
}

// Another program may send the message without a rectangle: the form keeps
// its place and is laid out at the new scale.
TEST_F(DpiChange, WithoutASuggestionTheFormKeepsItsPlace) {
    TMadeForm<TfrmMain> form(TestApplication());
    const LONG left = form.Left(), top = form.Top();
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
    EXPECT_EQ(form.Left(), left);
    EXPECT_EQ(form.Top(), top);
    ExpectClient(form.Handle(), {156, 56});
}

// The system's rectangle reaches a window in its own thread. One sent from
// another thread is another program's pointer, so it is not read, even where
// it would point at a rectangle: the form follows the DPI in its place, as
// without one.
TEST_F(DpiChange, ARectangleSentFromAnotherThreadIsNotFollowed) {
    TfrmMain form(TestApplication());
    const LONG left = form.Left(), top = form.Top();
    RECT suggested{400, 300, 600, 400};
    ASSERT_TRUE(RunOnAnotherThread([&] {
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
    }));
    EXPECT_EQ(form.Left(), left);
    EXPECT_EQ(form.Top(), top);
    ExpectClient(form.Handle(), {156, 56});
}
