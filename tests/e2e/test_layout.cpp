// The real program's layout at the system DPI, in literal pixels: registered
// in the usual 96-dpi prefix and again in prefixes whose system DPI is 120
// (125 %), 144 (150 %) and 192 (200 %) (HKCU\Control Panel\Desktop\LogPixels;
// KOMOREBI_WINE_DPI tells tools/wine-run). The numbers are written out, never
// computed from a DPI.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

// Positions and sizes in the parent's client area, as the user sees them, so
// the driver itself must not be scaled by the system.
const bool kDpiAware = PerMonitorAware();

struct Box {
    LONG left, top, width, height;
};

struct Layout {
    UINT dpi;
    SIZE meter;  // client area
    Box bbtnSystem, pnlPhys, pnlVirtual;
    int panelFont;  // character height
    SIZE dialog;    // client area
};

const Layout kLayouts[] = {
    {96, {104, 37}, {2, 4, 30, 30}, {35, 0, 65, 17}, {35, 18, 65, 17}, 11, {232, 101}},
    {120, {130, 46}, {3, 5, 38, 38}, {44, 0, 81, 21}, {44, 23, 81, 21}, 14, {290, 126}},
    {144, {156, 56}, {3, 6, 45, 45}, {53, 0, 98, 26}, {53, 27, 98, 26}, 17, {348, 152}},
    {192, {208, 74}, {4, 8, 60, 60}, {70, 0, 130, 34}, {70, 36, 130, 34}, 22, {464, 202}},
};

void ExpectBox(HWND control, const Box& b, const char* name) {
    ASSERT_NE(control, nullptr) << name;
    const RECT r = RectInParent(control);
    EXPECT_EQ(r.left, b.left) << name;
    EXPECT_EQ(r.top, b.top) << name;
    EXPECT_EQ(r.right - r.left, b.width) << name;
    EXPECT_EQ(r.bottom - r.top, b.height) << name;
}

}  // namespace

TEST(Layout, TheMeterAndTheDialogAtTheSystemDpi) {
    ASSERT_TRUE(kDpiAware);
    const char* asked = std::getenv("KOMOREBI_WINE_DPI");
    const UINT dpi = asked ? static_cast<UINT>(std::atoi(asked)) : 96;
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(systemDpi, static_cast<int>(dpi))
        << "the prefix does not have the DPI asked for, or the driver reads it scaled, as a "
           "program that is not DPI-aware does";
    const Layout* layout = nullptr;
    for (const Layout& l : kLayouts) {
        if (l.dpi == dpi) layout = &l;
    }
    ASSERT_NE(layout, nullptr) << "no layout written down for " << dpi << " dpi";

    Program p;
    p.WriteIni("[フォーム位置]\r\nX=10\r\nY=20\r\n");
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr) << "no meter window with figures";
    const RECT place = WindowRectOf(meter);
    EXPECT_EQ(place.left, 10) << "the saved place is screen pixels, not scaled";
    EXPECT_EQ(place.top, 20);
    const SIZE client = ClientSizeOf(meter);
    EXPECT_EQ(client.cx, layout->meter.cx);
    EXPECT_EQ(client.cy, layout->meter.cy);
    ExpectBox(FindControl(meter, ControlId::bbtnSystem), layout->bbtnSystem, "bbtnSystem");
    ExpectBox(FindControl(meter, ControlId::pnlPhys), layout->pnlPhys, "pnlPhys");
    ExpectBox(FindControl(meter, ControlId::pnlVirtual), layout->pnlVirtual, "pnlVirtual");
    EXPECT_EQ(FontHeightOf(FindControl(meter, ControlId::pnlPhys)), layout->panelFont) << "pnlPhys";
    EXPECT_EQ(FontHeightOf(FindControl(meter, ControlId::pnlVirtual)), layout->panelFont)
        << "pnlVirtual";

    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    HWND setup = p.FindTop(kSetupClass, true);
    ASSERT_NE(setup, nullptr) << "the dialog is not shown";
    const SIZE dialog = ClientSizeOf(setup);
    EXPECT_EQ(dialog.cx, layout->dialog.cx);
    EXPECT_EQ(dialog.cy, layout->dialog.cy);
    const RECT w = WindowRectOf(setup);
    EXPECT_EQ(w.left, std::max<LONG>(0, (GetSystemMetrics(SM_CXSCREEN) - (w.right - w.left)) / 2));
    EXPECT_EQ(w.top, std::max<LONG>(0, (GetSystemMetrics(SM_CYSCREEN) - (w.bottom - w.top)) / 2));

    PostMessageW(meter, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitExit(10000));
    EXPECT_EQ(p.ExitCode(), 0u);
    EXPECT_EQ(p.ReadIni(), std::optional<std::string>("[フォーム位置]\r\nX=10\r\nY=20\r\n"));
}

namespace {

// This prefix (one of its own) loses the replacements that map the
// program's faces to the IPA fonts, as a machine lacks ＭＳ Ｐゴシック: the
// program, started after, gets the face that Wine uses instead, wider.
bool DropFontReplacements() {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0,
                                   KEY_SET_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) return false;
    bool dropped = true;
    for (const wchar_t* face : {L"ＭＳ Ｐゴシック", L"ＭＳ ゴシック"}) {
        status = RegDeleteValueW(key, face);
        dropped = dropped && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
    }
    RegCloseKey(key);
    return dropped;
}

}  // namespace

// The interval's label, sized to its text, stops short of the figure on its
// right: with the designed face it is as designed, with a wider one it is
// cut at the figure, which stays whole; a pointer at the figure's centre
// reaches the figure. KOMOREBI_E2E_WIDE_FONT: in the wider face.
TEST(Layout, TheIntervalLabelEndsShortOfTheFigureBesideIt) {
    ASSERT_TRUE(kDpiAware);
    const bool wide = std::getenv("KOMOREBI_E2E_WIDE_FONT") != nullptr;
    if (wide) {
        ASSERT_TRUE(DropFontReplacements());
    }
    const char* asked = std::getenv("KOMOREBI_WINE_DPI");
    const UINT dpi = asked ? static_cast<UINT>(std::atoi(asked)) : 96;
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));

    Program p;
    p.WriteIni("[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\n間隔=7\r\n");
    HWND meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr) << "no meter window with figures";
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    HWND setup = p.FindTop(kSetupClass, true);
    ASSERT_NE(setup, nullptr) << "the dialog is not shown";
    HWND label = FindControl(setup, ControlId::Label1);
    HWND figure = FindControl(setup, ControlId::pnlSec);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(figure, nullptr);
    const RECT l = RectInParent(label), f = RectInParent(figure);
    std::printf("%s face, %u dpi: Label1 %ldx%ld at (%ld, %ld), pnlSec at (%ld, %ld)\n",
                wide ? "a wider" : "the designed", dpi, l.right - l.left, l.bottom - l.top, l.left,
                l.top, f.left, f.top);
    EXPECT_LE(l.right, f.left) << "the label covers the figure";
    if (wide) {
        EXPECT_EQ(l.right, f.left) << "the text is no wider than with the designed face";
    } else if (dpi == 96) {
        EXPECT_EQ(l.right - l.left, 86) << "not the designed width";
    }

    const RECT screen = WindowRectOf(figure);
    const POINT centre{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
    IAccessible* at = nullptr;
    VARIANT child;
    VariantInit(&child);
    ASSERT_EQ(AccessibleObjectFromPoint(centre, &at, &child), S_OK);
    ASSERT_NE(at, nullptr);
    HWND reached = nullptr;
    WindowFromAccessibleObject(at, &reached);
    BSTR value = nullptr;
    const HRESULT valueHr = at->get_accValue(child, &value);
    const std::wstring heard = valueHr == S_OK && value ? value : L"(none)";
    SysFreeString(value);
    VariantClear(&child);
    at->Release();
    EXPECT_EQ(reached, figure) << "the pointer at the figure reaches "
                               << (reached == label ? "the label" : "another window");
    EXPECT_EQ(Utf8(heard), Utf8(TextOf(figure)));

    PostMessageW(meter, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p.WaitExit(10000));
    CoUninitialize();
}
