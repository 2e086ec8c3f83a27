// Per-monitor DPI as Windows 10 and 11 give it to the program (v2, which its
// manifest asks for): the system draws a window's frame at the window's own
// DPI, so a form sized with AdjustWindowRectExForDpi has exactly its scaled
// client area, and a form that goes to the rectangle suggested with a DPI
// change is exactly there. Registered in Wine prefixes whose system DPI is
// 96, 120, 144 and 192 (KOMOREBI_WINE_DPI, see CMakeLists.txt), where that
// DPI is the forms' own; the awareness itself is asked under each Wine for
// what that Wine gives.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00  // the DPI functions of Windows 10
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "Fakes.h"
#include "UMain.h"
#include "USetup.h"

namespace {

// The DPI tools/wine-run gave the prefix.
UINT PrefixDpi() {
    const char* asked = std::getenv("KOMOREBI_WINE_DPI");
    return asked ? static_cast<UINT>(std::atoi(asked)) : 96;
}

// The designs' client areas (UMain.cpp, USetup.cpp) times dpi / 96, rounded
// half up, written out by hand.
struct ScaledClients {
    UINT dpi;
    SIZE meter, dialog;
};

const ScaledClients kScaledClients[] = {
    {96, {104, 37}, {232, 101}},
    {120, {130, 46}, {290, 126}},
    {144, {156, 56}, {348, 152}},
    {192, {208, 74}, {464, 202}},
};

struct FormCase {
    const char* name;
    std::function<std::unique_ptr<TForm>()> make;
    SIZE ScaledClients::*client;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

const FormCase kForms[] = {
    {"Meter", [] { return std::make_unique<TfrmMain>(TestApplication()); }, &ScaledClients::meter},
    {"Dialog", [] { return std::make_unique<TfrmSetup>(TestApplication()); },
     &ScaledClients::dialog},
};

SIZE ClientSize(HWND form) {
    RECT r{};
    GetClientRect(form, &r);
    return {r.right, r.bottom};
}

// The whole window that holds this client area in the form's frame at dpi.
RECT AroundClient(HWND form, POINT topLeft, SIZE client, UINT dpi) {
    RECT r{0, 0, client.cx, client.cy};
    EXPECT_TRUE(
        AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongW(form, GWL_EXSTYLE)), dpi));
    return {topLeft.x, topLeft.y, topLeft.x + r.right - r.left, topLeft.y + r.bottom - r.top};
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

class PerMonitorHidden : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override {
        for (const ScaledClients& c : kScaledClients) {
            if (c.dpi == PrefixDpi()) client = c.*GetParam().client;
        }
        ASSERT_NE(client.cx, 0) << "no client size written down for " << PrefixDpi() << " dpi";
        form = GetParam().make();
        ASSERT_EQ(GetDpiForWindow(form->Handle()), PrefixDpi())
            << "the prefix does not have the DPI asked for";
    }

    FakeSettings settings;
    const InstalledSettings installed{settings};
    SIZE client{};
    std::unique_ptr<TForm> form;
};

TEST_P(PerMonitorHidden, TheWholeWindowIsTheScaledClientAreaInTheFrameOfItsDpi) {
    HWND hwnd = form->Handle();
    RECT window{};
    GetWindowRect(hwnd, &window);
    ExpectRect(window, AroundClient(hwnd, {window.left, window.top}, client, PrefixDpi()));
    const SIZE actual = ClientSize(hwnd);
    EXPECT_EQ(actual.cx, client.cx);
    EXPECT_EQ(actual.cy, client.cy);
}

// From another scale back to the form's own, with the rectangle Windows
// suggests for a per-monitor v2 window there: the scaled client area in the
// frame of that DPI, at the place the window is dragged to.
TEST_P(PerMonitorHidden, ADpiChangeToTheSuggestedRectanglePutsTheFormExactlyThere) {
    HWND hwnd = form->Handle();
    const UINT dpi = PrefixDpi();
    const UINT away = dpi == 96 ? 192 : 96;
    RECT before{};
    GetWindowRect(hwnd, &before);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(away, away), reinterpret_cast<LPARAM>(&before));
    ASSERT_NE(ClientSize(hwnd).cx, client.cx) << "the form was not laid out at " << away << " dpi";

    const RECT suggested = AroundClient(hwnd, {300, 200}, client, dpi);
    RECT sent = suggested;
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&sent));
    RECT window{};
    GetWindowRect(hwnd, &window);
    ExpectRect(window, suggested);
    const SIZE actual = ClientSize(hwnd);
    EXPECT_EQ(actual.cx, client.cx);
    EXPECT_EQ(actual.cy, client.cy);
}

INSTANTIATE_TEST_SUITE_P(, PerMonitorHidden, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// The awareness the forms are made with: the thread's context (the manifest
// gives it to the process), and each form's. Wine reports a window's context
// without its version, so only the awareness is asked of the window.
void ExpectFormsMadeWith(DPI_AWARENESS_CONTEXT expected) {
    FakeSettings settings;
    const InstalledSettings installed{settings};
    EXPECT_TRUE(AreDpiAwarenessContextsEqual(GetThreadDpiAwarenessContext(), expected))
        << "the thread's context is " << GetThreadDpiAwarenessContext();
    for (const FormCase& c : kForms) {
        const std::unique_ptr<TForm> form = c.make();
        EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(form->Handle())),
                  DPI_AWARENESS_PER_MONITOR_AWARE)
            << c.name;
    }
}

// What Windows 10 and 11 give, and Wine 10.
TEST(PerMonitorV2Hidden, TheFormsAreMadePerMonitorV2Aware) {
    ExpectFormsMadeWith(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

// What Wine 8 gives, as Windows 8.1 does: its run is the one where the
// forms' correction for a frame that keeps the system's DPI (Form.cpp) runs
// as on a v1 system. Should it ever give v2, that run would be gone: this
// says so.
TEST(PerMonitorV1Hidden, TheFormsAreMadePerMonitorV1Aware) {
    ExpectFormsMadeWith(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

}  // namespace
