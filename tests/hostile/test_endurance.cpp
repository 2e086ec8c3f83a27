// Endurance: many refreshes through the real meter window, in this process,
// and nothing may grow: not GDI objects, not USER objects, not private bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FormSeams.h"
#include "StandIns.h"
#include "UMain.h"
#include "Usub.h"
#include "counters.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "platform/Locale.h"
#include "platform/MemoryStatus.h"
#include "resource.h"
#include "settings.h"

namespace {

using namespace hostile;

// The tests' own application, as the program has its own.
TApplication Application;

// Heap blocks come in steps of 16 bytes or more, so a refresh that leaks
// anything at all leaks at least that: 1.6 MB over 100 000 refreshes. Heap
// and page-cache noise stays within a few pages.
constexpr std::size_t kPrivateTolerance = 256 * 1024;

// A process always holds the stock objects, so a count of 0 saw nothing. The
// count is known to work everywhere these tests run (GetGuiResources on
// Windows, Wine's GDI table for 32-bit and 64-bit processes alike), so a 0
// is a broken counter, not a blind system: it fails, and the other counts
// are still checked.
constexpr char kNoGdiCount[] = "the GDI count is 0, so a GDI leak could not be seen";

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

int Refreshes() {
    const char* n = std::getenv("KOMOREBI_ENDURANCE_REFRESHES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}

std::string PanelText(HWND w) {
    wchar_t buf[64];
    const int n = GetWindowTextW(w, buf, 64);
    return std::string(buf, buf + (n > 0 ? n : 0));  // ASCII figures
}

}  // namespace

// The counters must see a leak, or a passing endurance run proves nothing.
TEST(Counters, SeeADeliberateLeakOfEachKind) {
    const unsigned gdi0 = GdiObjects();
    EXPECT_GT(gdi0, 0u) << kNoGdiCount;
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 50; ++i) brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    EXPECT_GE(GdiObjects(), gdi0 + 50);
    for (HBRUSH b : brushes) DeleteObject(b);
    EXPECT_EQ(GdiObjects(), gdi0);

    const unsigned user0 = UserObjects();
    HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    HWND child =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    HWND message =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && child && message);
    EXPECT_GE(UserObjects(), user0 + 3);
    DestroyWindow(message);
    DestroyWindow(top);
    EXPECT_EQ(UserObjects(), user0);

    // 100 000 leaked 16-byte blocks, the smallest leak a refresh could make.
    const std::size_t private0 = PrivateBytes();
    std::vector<char*> blocks;
    blocks.reserve(100000);
    const std::size_t afterVector = PrivateBytes();
    for (int i = 0; i < 100000; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(16)));
        blocks.back()[0] = 1;
    }
    EXPECT_GT(PrivateBytes(), afterVector + kPrivateTolerance)
        << "private bytes " << private0 << " before, " << PrivateBytes() << " after";
    for (char* b : blocks) std::free(b);
}

TEST(Endurance, RefreshesThroughTheMeterWindowGrowNoHandlesAndNoPrivateBytes) {
    FakeSettings settings;  // no file: the defaults
    const InstalledSettings installedSettings(settings);
    ReadDecimalSeparator();
    ErrorRecorder errors;
    const InstalledErrorBox installedErrors(errors);
    Application.CreateForm(frmMain);
    const InstalledMeterDisplay installedDisplay(frmMain);
    Application.ShowMainForm();
    ASSERT_TRUE(IsWindowVisible(frmMain->Handle()));
    frmMain->Timer.SetInterval(0);  // only our calls refresh
    // Other tests leave the pointer where they pointed, maybe where the meter
    // now is: a hint coming up during the count would read as growth. The
    // pointer goes away from the meter, and the hint window, made on the
    // pointer's first visit, is made now.
    RECT meter{};
    GetWindowRect(frmMain->Handle(), &meter);
    SetCursorPos(meter.right + 200, meter.bottom + 200);
    SendMessageW(frmMain->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(frmMain->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));

    // Every refresh changes both figures (bytes and megabytes in turn), and
    // every 64th the caption (a caption write costs Wine milliseconds), so
    // each text write and each repaint runs.
    auto refresh = [](int i) {
        DispType = i & 1;
        DispMode = (i >> 6) & 1;
        SendMessageW(frmMain->Timer.Handle(), WM_TIMER, 1, 0);  // the timer's own path
        Pump();
    };
    for (int i = 0; i < 2000; ++i) refresh(i);  // caches and pools settle
    const unsigned gdi0 = GdiObjects(), user0 = UserObjects();
    const std::size_t private0 = PrivateBytes();
    EXPECT_GT(gdi0, 0u) << kNoGdiCount;

    const int n = Refreshes();
    const DWORD t0 = GetTickCount();
    for (int i = 0; i < n; ++i) refresh(i);
    const DWORD ms = GetTickCount() - t0;
    // Read once, before any failure report allocates.
    const unsigned gdi1 = GdiObjects(), user1 = UserObjects();
    const std::size_t private1 = PrivateBytes();
    std::printf(
        "%d refreshes in %lu ms (%.1f us each); GDI %u -> %u, USER %u -> %u, private %zu -> %zu\n",
        n, ms, 1000.0 * ms / n, gdi0, gdi1, user0, user1, private0, private1);

    EXPECT_LE(gdi1, gdi0);
    EXPECT_LE(user1, user0);
    EXPECT_LE(private1, private0 + kPrivateTolerance);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    // The last refresh (odd: megabytes) is what the panels show.
    refresh(1);
    const std::string phys = PanelText(frmMain->pnlPhys.Handle());
    EXPECT_EQ(phys.substr(phys.size() > 2 ? phys.size() - 2 : 0), "MB") << phys;

    Application.Shutdown();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Application.Initialize("こもれび", IDI_KOMOREBI);
    return RUN_ALL_TESTS();
}
