// WM_DPICHANGED, as Windows sends it when a window moves to a monitor of
// another scale: each form lays itself out again, with its fonts and button
// pictures made anew. Literal sizes at 144 dpi and back at 96.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"

namespace {

struct Box {
    LONG left, top, width, height;
};

void ExpectBox(HWND control, const Box& b, const char* name) {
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

int FontHeight(HWND control) {
    LOGFONTW lf{};
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    return font && GetObjectW(font, sizeof lf, &lf) ? -lf.lfHeight : 0;
}

int GlyphWidth(HWND button) {
    BUTTON_IMAGELIST list{};
    int cx = 0, cy = 0;
    if (SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list)) && list.himl)
        ImageList_GetIconSize(list.himl, &cx, &cy);
    return cx;
}

void ChangeDpi(HWND form, UINT dpi) {
    RECT suggested{};
    GetWindowRect(form, &suggested);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

class DpiChange : public ::testing::Test {
protected:
    void SetUp() override { SetSettingsPlatform(&settings); }
    void TearDown() override { SetSettingsPlatform(nullptr); }
    FakeSettings settings;
};

// The dialog's layout at one scale.
struct DialogLayout {
    UINT dpi;
    SIZE client;
    Box pnlSec, bbtnSet;
    int formFont, labelFont, panelFont, glyph;
};

const DialogLayout kDialogAt144 = {
    .dpi = 144,
    .client = {348, 152},
    .pnlSec = {144, 108, 50, 36},
    .bbtnSet = {288, 12, 50, 38},
    .formFont = 18,
    .labelFont = 20,
    .panelFont = 23,
    .glyph = 32,
};

const DialogLayout kDialogAt96 = {
    .dpi = 96,
    .client = {232, 101},
    .pnlSec = {96, 72, 33, 24},
    .bbtnSet = {192, 8, 33, 25},
    .formFont = 12,
    .labelFont = 13,
    .panelFont = 15,
    .glyph = 16,
};

void ExpectDialog(TfrmSetup& form, const DialogLayout& c) {
    ExpectClient(form.Handle(), c.client);
    ExpectBox(form.pnlSec.Handle(), c.pnlSec, "pnlSec");
    ExpectBox(form.bbtnSet.Handle(), c.bbtnSet, "bbtnSet");
    EXPECT_EQ(FontHeight(form.rgMode.Handle()), c.formFont) << "rgMode";
    EXPECT_EQ(FontHeight(form.Label1.Handle()), c.labelFont) << "Label1";
    EXPECT_EQ(FontHeight(form.pnlSec.Handle()), c.panelFont) << "pnlSec";
    EXPECT_EQ(GlyphWidth(form.bbtnSet.Handle()), c.glyph) << "the picture was not rebuilt";
}

}  // namespace

TEST_F(DpiChange, TheMeterIsLaidOutAgainAt144AndBackAt96) {
    TfrmMain form;
    const struct {
        UINT dpi;
        SIZE client;
        Box bbtnSystem, pnlPhys, pnlVirtual;
        int panelFont, glyph;
    } cases[] = {
        {144, {156, 56}, {3, 6, 45, 45}, {53, 0, 98, 26}, {53, 27, 98, 26}, 17, 32},
        {96, {104, 37}, {2, 4, 30, 30}, {35, 0, 65, 17}, {35, 18, 65, 17}, 11, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        ChangeDpi(form.Handle(), c.dpi);
        ExpectClient(form.Handle(), c.client);
        ExpectBox(form.bbtnSystem.Handle(), c.bbtnSystem, "bbtnSystem");
        ExpectBox(form.pnlPhys.Handle(), c.pnlPhys, "pnlPhys");
        ExpectBox(form.pnlVirtual.Handle(), c.pnlVirtual, "pnlVirtual");
        EXPECT_EQ(FontHeight(form.pnlPhys.Handle()), c.panelFont);
        EXPECT_EQ(FontHeight(form.pnlVirtual.Handle()), c.panelFont);
        EXPECT_EQ(GlyphWidth(form.bbtnSystem.Handle()), c.glyph) << "the picture was not rebuilt";
    }
}

TEST_F(DpiChange, TheDialogIsLaidOutAgainAt144AndBackAt96) {
    TfrmSetup form;
    form.CreateControls();
    for (const DialogLayout* c : {&kDialogAt144, &kDialogAt96}) {
        SCOPED_TRACE(std::to_string(c->dpi) + " dpi");
        ChangeDpi(form.Handle(), c->dpi);
        ExpectDialog(form, *c);
    }
}

// A hidden dialog whose controls have no windows yet makes them at the scale
// it has by then.
TEST_F(DpiChange, TheDialogsControlsMadeAfterAChangeAreMadeAtTheNewScale) {
    TfrmSetup form;
    ChangeDpi(form.Handle(), 144);
    ExpectClient(form.Handle(), kDialogAt144.client);
    form.Show();
    ExpectDialog(form, kDialogAt144);
    form.Hide();
}

// Windows suggests the window's place at the new scale (lParam): the form
// goes there, and a window dragged across a monitor's edge stays across it.
// Its size is the one its client area needs at that scale, whatever the
// suggested size.
TEST_F(DpiChange, TheFormGoesWhereWindowsSuggestsWithTheClientSizeItNeeds) {
    TfrmMain form;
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
    TfrmMain form;
    const LONG left = form.Left(), top = form.Top();
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
    EXPECT_EQ(form.Left(), left);
    EXPECT_EQ(form.Top(), top);
    ExpectClient(form.Handle(), {156, 56});
}
