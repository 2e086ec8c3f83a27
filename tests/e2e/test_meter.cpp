// The real Komorebi.exe, started from a folder of its own and watched from
// outside: where the meter comes up, what it shows, the error box for a broken
// setting, the minimised start, and the settings file's bytes after exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "ControlIds.h"
#include "checks.h"
#include "driver.h"

using namespace e2e;

// The settings files below are written as narrow literals, which this build
// turns into Shift_JIS: "設定" must be 4 bytes, not UTF-8's 6.
static_assert(sizeof("設定") == 5, "narrow literals must be Shift_JIS (-fexec-charset=CP932)");

namespace {

// How long after the program's start no timer tick can have refreshed the
// meter yet (the timer is armed with 1000 ms when the window is created,
// after the start).
constexpr ULONGLONG kBeforeFirstTickMs = 800;

struct Meter {
    HWND app = nullptr;
    HWND meter = nullptr;
    HWND phys = nullptr;
    HWND virt = nullptr;
};

Meter FindMeter(const Program& p, bool visibleOnly, DWORD timeoutMs = 10000) {
    Meter m;
    m.meter = p.WaitTop(kMeterClass, timeoutMs, visibleOnly);
    m.app = p.FindTop(kAppClass);
    if (m.meter) {
        m.phys = FindControl(m.meter, ControlId::pnlPhys);
        m.virt = FindControl(m.meter, ControlId::pnlVirtual);
    }
    return m;
}

bool WaitCaption(HWND meter, DWORD timeoutMs = 5000) {
    return WaitUntil([&] { return !TextOf(meter).empty(); }, timeoutMs);
}

// "%dbyte" of a figure that cannot be negative: digits without leading
// zeros, then "byte".
std::optional<long long> BytesValue(const std::wstring& t) {
    const std::wstring unit = L"byte";
    if (t.size() <= unit.size() || t.compare(t.size() - unit.size(), unit.size(), unit) != 0)
        return std::nullopt;
    std::wstring digits = t.substr(0, t.size() - unit.size());
    if (digits.size() > 1 && digits[0] == L'0') return std::nullopt;
    long long v = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return std::nullopt;
        v = v * 10 + (c - L'0');
    }
    return v;
}

// "%6.2fMB": blanks up to a width of 6, the integer part, the user's
// decimal separator, two decimals, then "MB".
std::optional<double> MegabytesValue(const std::wstring& t) {
    const std::wstring unit = L"MB";
    if (t.size() < 6 + unit.size() || t.compare(t.size() - unit.size(), unit.size(), unit) != 0)
        return std::nullopt;
    std::wstring num = t.substr(0, t.size() - unit.size());
    size_t lead = num.find_first_not_of(L' ');
    if (lead == std::wstring::npos || (lead > 0 && num.size() != 6)) return std::nullopt;
    num = num.substr(lead);
    size_t sep = num.size() - 3;
    if (num.size() < 4 || num[sep] != DecimalSeparator()) return std::nullopt;
    double v = 0;
    for (size_t i = 0; i < num.size(); ++i) {
        if (i == sep) continue;
        if (num[i] < L'0' || num[i] > L'9') return std::nullopt;
        v = v * 10 + (num[i] - L'0');
    }
    if (sep > 1 && num[0] == L'0') return std::nullopt;
    return v / 100;
}

void ExpectAt(HWND w, LONG left, LONG top) {
    RECT r = WindowRectOf(w);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
}

void ExpectCaption(HWND meter, const char* utf8) { EXPECT_EQ(Utf8(TextOf(meter)), utf8); }

void ExpectBytes(const Meter& m) {
    EXPECT_TRUE(BytesValue(TextOf(m.phys))) << "pnlPhys: \"" << Utf8(TextOf(m.phys)) << '"';
    EXPECT_TRUE(BytesValue(TextOf(m.virt))) << "pnlVirtual: \"" << Utf8(TextOf(m.virt)) << '"';
}

void ExpectMegabytes(const Meter& m) {
    EXPECT_TRUE(MegabytesValue(TextOf(m.phys))) << "pnlPhys: \"" << Utf8(TextOf(m.phys)) << '"';
    EXPECT_TRUE(MegabytesValue(TextOf(m.virt))) << "pnlVirtual: \"" << Utf8(TextOf(m.virt)) << '"';
}

}  // namespace

TEST(Meter, NoSettingsFileStartsAtOriginInUseMegabytesAndSavesOnlyThePosition) {
    Program p;
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr) << "no visible meter window";
    ASSERT_NE(m.app, nullptr) << "no application window";
    ASSERT_NE(m.phys, nullptr);
    ASSERT_NE(m.virt, nullptr);
    EXPECT_NE(FindControl(m.meter, ControlId::bbtnSystem), nullptr);

    EXPECT_EQ(Utf8(TextOf(m.app)), u8"こもれび");
    EXPECT_EQ(GetWindow(m.meter, GW_OWNER), m.app)
        << "the taskbar entry belongs to the application window";
    ExpectAt(m.meter, 0, 0);
    SIZE c = ClientSizeOf(m.meter);
    EXPECT_EQ(c.cx, 104);
    EXPECT_EQ(c.cy, 37);

    ASSERT_TRUE(WaitCaption(m.meter));
    ExpectCaption(m.meter, u8"使用");
    ExpectMegabytes(m);
    // In use, not free: nearer to total minus available than to available.
    auto shown = MegabytesValue(TextOf(m.phys));
    MEMORYSTATUSEX mem = MemoryNow();
    double inUse = double(mem.ullTotalPhys - mem.ullAvailPhys) / 1048576;
    double avail = double(mem.ullAvailPhys) / 1048576;
    if (shown && std::fabs(inUse - avail) > 0.2 * double(mem.ullTotalPhys) / 1048576) {
        EXPECT_LT(std::fabs(*shown - inUse), std::fabs(*shown - avail))
            << "shown " << *shown << " MB; in use " << inUse << " MB; available " << avail << " MB";
    }
    EXPECT_EQ(p.FindTop(kBoxClass), nullptr) << "no error box with no settings file";

    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, Position(0, 0));
}

TEST(Meter, BadXShowsTheErrorBoxBeforeTheMeterThenDesignedPlaceAndBytes) {
    Program p;
    // Had the later settings been applied after X failed, the meter would show
    // free memory in megabytes.
    p.WriteIni("[フォーム位置]\r\nX=abc\r\nY=40\r\n[設定]\r\nモード=1\r\n間隔=1\r\n表示=1\r\n");
    p.Start();

    HWND box = nullptr, meter = nullptr;
    bool meterShownFirst = false;
    WaitUntil(
        [&] {
            box = p.FindTop(kBoxClass);
            meter = p.FindTop(kMeterClass);
            if (meter && IsWindowVisible(meter)) meterShownFirst = true;
            return box || meterShownFirst || !p.Running();
        },
        10000, 5);
    ASSERT_FALSE(meterShownFirst) << "the meter window was visible before the error box";
    ASSERT_NE(box, nullptr) << "no error box";
    ASSERT_NE(meter, nullptr) << "the meter window is created before it is shown";
    EXPECT_FALSE(IsWindowVisible(meter));
    // Read at once: the failed show skipped the first refresh, so the texts
    // are empty unless a tick came, and none can come this soon after the start.
    const std::wstring caption = TextOf(meter),
                       phys = TextOf(FindControl(meter, ControlId::pnlPhys)),
                       virt = TextOf(FindControl(meter, ControlId::pnlVirtual));
    // Taken after the reads: they came at most this long after the start.
    const ULONGLONG sinceStart = GetTickCount64() - p.StartedAt();
    if (sinceStart < kBeforeFirstTickMs) {
        EXPECT_EQ(Utf8(caption), "");
        EXPECT_EQ(Utf8(phys), "");
        EXPECT_EQ(Utf8(virt), "");
    } else {
        std::printf(
            "note: meter read %llu ms after the program's start; a tick may have come, "
            "emptiness not checked\n",
            static_cast<unsigned long long>(sinceStart));
    }

    MessageBoxView v = ReadMessageBox(box);
    EXPECT_EQ(Utf8(v.caption), u8"こもれび");
    EXPECT_EQ(Utf8(v.text), u8"'abc' は整数ではありません.");
    EXPECT_EQ(v.icon, IconKind::Stop) << "icon: " << Name(v.icon);
    EXPECT_EQ(v.buttonIds, std::vector<int>{IDOK});
    EXPECT_FALSE(IsWindowVisible(meter)) << "the meter window came up while the error box was open";

    HWND ok = FindControl(box, IDOK);
    ASSERT_NE(ok, nullptr);
    PostClick(ok);
    Meter m = FindMeter(p, true, 5000);
    ASSERT_NE(m.meter, nullptr) << "the meter window did not come up after the error box";
    ExpectAt(m.meter, 161, 125);
    EXPECT_EQ(p.FindTop(kBoxClass), nullptr) << "a second error box";

    // The next tick refreshes with the designed mode and type: in use, bytes.
    ASSERT_TRUE(WaitCaption(m.meter)) << "no refresh within 5 s";
    ExpectCaption(m.meter, u8"使用");
    ExpectBytes(m);

    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, "[フォーム位置]\r\nX=161\r\nY=125\r\n[設定]\r\nモード=1\r\n間隔=1\r\n表示=1\r\n");
}

TEST(Meter, SavedPositionIsAppliedExactlyEvenOffTheScreen) {
    const struct { int x, y; } cases[] = {{-12, 40}, {5000, 3000}, {-300, -200}};
    for (const auto& c : cases) {
        SCOPED_TRACE("X=" + std::to_string(c.x) + " Y=" + std::to_string(c.y));
        Program p;
        p.WriteIni(Position(c.x, c.y));
        p.Start();
        Meter m = FindMeter(p, true);
        ASSERT_NE(m.meter, nullptr);
        ExpectAt(m.meter, c.x, c.y);
        ASSERT_TRUE(WaitCaption(m.meter));
        CloseAndExpectExit0(p, m.meter);
        ExpectIni(p, Position(c.x, c.y));
    }
}

// A minimised start shows only the minimised taskbar entry, never runs the
// meter's show, and closing from there neither reads nor writes the file:
// X=abc would raise an error box if it were read.
TEST(Meter, MinimisedStartShowsOnlyTheTaskbarEntryAndLeavesTheFileAlone) {
    const struct {
        const char* name;
        std::optional<std::string> ini;
    } cases[] = {
        {"no settings file", std::nullopt},
        {"broken settings file",
         std::string(
             "[フォーム位置]\r\nX=abc\r\nY=7\r\n[設定]\r\nモード=1\r\n間隔=1\r\n表示=1\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        if (c.ini) p.WriteIni(*c.ini);
        auto timeBefore = p.IniWriteTime();
        auto entriesBefore = p.FolderEntries();
        p.Start(SW_SHOWMINNOACTIVE);

        HWND app = p.WaitTop(kAppClass);
        ASSERT_NE(app, nullptr) << "no application window";
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(app) && IsIconic(app); }, 5000))
            << "the taskbar entry is not shown minimised";
        // Watch long enough for ticks to come and for an error box to show up.
        bool onlyEntry = true, errorBox = false;
        WaitUntil(
            [&] {
                for (HWND w : p.TopWindows()) {
                    if (w != app && IsWindowVisible(w)) onlyEntry = false;
                    if (ClassOf(w) == kBoxClass) errorBox = true;
                }
                return false;
            },
            1500, 20);
        EXPECT_TRUE(onlyEntry) << "a window other than the minimised entry is visible";
        EXPECT_FALSE(errorBox) << "an error box: the settings file was read";
        EXPECT_TRUE(IsIconic(app));

        // The hidden meter is refreshed by its timer with the values it starts
        // with (in use, bytes); had its show run, the type would be megabytes.
        Meter m = FindMeter(p, false);
        ASSERT_NE(m.meter, nullptr);
        EXPECT_FALSE(IsWindowVisible(m.meter));
        ASSERT_TRUE(WaitCaption(m.meter)) << "the hidden meter was not refreshed";
        ExpectCaption(m.meter, u8"使用");
        ExpectBytes(m);

        CloseAndExpectExit0(p, app, WM_SYSCOMMAND, SC_CLOSE);
        EXPECT_EQ(p.ReadIni(), c.ini) << "settings file " << IniText(p.ReadIni());
        auto timeAfter = p.IniWriteTime();
        ASSERT_EQ(timeAfter.has_value(), timeBefore.has_value());
        if (timeAfter) {
            EXPECT_EQ(CompareFileTime(&*timeBefore, &*timeAfter), 0)
                << "the settings file was rewritten";
        }
        EXPECT_EQ(p.FolderEntries(), entriesBefore)
            << "files were added to or removed from the folder";
    }
}

TEST(Meter, MinimisedStartThenRestoreShowsTheMeterAtItsSavedPlace) {
    Program p;
    p.WriteIni(Position(300, 200));
    p.Start(SW_SHOWMINNOACTIVE);
    HWND app = p.WaitTop(kAppClass);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(app); }, 5000));

    // What the taskbar entry sends when clicked.
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    Meter m = FindMeter(p, true, 5000);
    ASSERT_NE(m.meter, nullptr) << "the meter window did not come up on restore";
    EXPECT_FALSE(IsIconic(app));
    ExpectAt(m.meter, 300, 200);
    // Its first show ran now, with the file's (default) mode and type.
    ASSERT_TRUE(WaitCaption(m.meter));
    ExpectCaption(m.meter, u8"使用");
    ASSERT_TRUE(WaitUntil([&] { return MegabytesValue(TextOf(m.phys)).has_value(); }, 3000))
        << "pnlPhys: \"" << Utf8(TextOf(m.phys)) << '"';
    ExpectMegabytes(m);

    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, Position(300, 200));
}

// The moved place is kept in memory and saved only at exit; the other
// section keeps its bytes, here placed before the position section.
TEST(Meter, MovedWindowIsSavedAtExitAndTheSettingsSectionIsKept) {
    const std::string setup = "[設定]\r\nモード=0\r\n間隔=2\r\n表示=1\r\n";
    Program p;
    p.WriteIni(setup + Position(10, 20));
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr);
    ExpectAt(m.meter, 10, 20);
    ASSERT_TRUE(WaitCaption(m.meter));

    ASSERT_TRUE(
        SetWindowPos(m.meter, nullptr, 250, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ExpectAt(m.meter, 250, 90);
    Sleep(300);
    ExpectIni(p, setup + Position(10, 20));

    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, setup + Position(250, 90));
}

// Restoring runs no handler: the window comes back where it was moved to and
// the file, broken meanwhile, is not read again.
TEST(Meter, MoveMinimiseRestoreKeepsThePlaceWithoutReadingTheFileAgain) {
    Program p;
    p.WriteIni(Position(40, 50));
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr);
    ASSERT_NE(m.app, nullptr);
    ASSERT_TRUE(WaitCaption(m.meter));
    ASSERT_TRUE(
        SetWindowPos(m.meter, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));

    const std::string broken = "[フォーム位置]\r\nX=abc\r\nY=abc\r\n";
    p.WriteIni(broken);
    // The meter's own minimise box minimises the whole program.
    PostMessageW(m.meter, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(m.app) && !IsWindowVisible(m.meter); }, 5000))
        << "not minimised to the taskbar entry";
    PostMessageW(m.app, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsIconic(m.app) && IsWindowVisible(m.meter); }, 5000))
        << "not restored";
    ExpectAt(m.meter, 123, 77);
    Sleep(500);
    EXPECT_EQ(p.FindTop(kBoxClass), nullptr) << "an error box: the file was read on restore";
    ExpectIni(p, broken);

    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, "[フォーム位置]\r\nX=123\r\nY=77\r\n");
}

TEST(Meter, FreePhysicalBytesAgreeWithGlobalMemoryStatusEx) {
    Program p;
    p.WriteIni("[設定]\r\nモード=1\r\n間隔=1\r\n表示=0\r\n");
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr);
    ASSERT_TRUE(WaitCaption(m.meter));
    ExpectCaption(m.meter, u8"空き");

    // Each process gets GlobalMemoryStatusEx from a reading up to a second
    // old (Wine keeps one for a second), so the figure a tick shows was read
    // within the second before that tick. Free memory is watched from more
    // than a second before one tick until the driver's own readings are newer
    // than it: however other jobs move it, the figure lies within what was
    // seen, give or take what can move between two readings.
    DWORDLONG low = ~DWORDLONG(0), high = 0;
    auto watch = [&](DWORD ms, const std::function<bool()>& done) {
        WaitUntil(
            [&] {
                const DWORDLONG now = MemoryNow().ullAvailPhys;
                low = std::min(low, now);
                high = std::max(high, now);
                return done();
            },
            ms, 20);
    };
    watch(1200, [] { return false; });
    const std::wstring first = TextOf(m.phys);
    std::wstring text = first;
    watch(2500, [&] { return (text = TextOf(m.phys)) != first; });  // the next tick
    watch(1200, [] { return false; });
    const MEMORYSTATUSEX after = MemoryNow();
    auto shown = BytesValue(text);
    ASSERT_TRUE(shown) << "pnlPhys: \"" << Utf8(text) << '"';
    std::printf(
        "free physical: shown %lld byte, GlobalMemoryStatusEx %llu to %llu byte (total "
        "%llu)%s\n",
        *shown, static_cast<unsigned long long>(low), static_cast<unsigned long long>(high),
        static_cast<unsigned long long>(after.ullTotalPhys),
        text == first ? ", the figure did not change" : "");
    EXPECT_GE(double(*shown), 0.99 * double(low));
    EXPECT_LE(double(*shown), 1.01 * double(high));
    if (double(low) > 1.05 * 2147483648.0) {
        EXPECT_GT(*shown, 2147483648LL) << "free memory above 2^31 must not be cut to 32 bits";
    } else {
        std::printf(
            "note: this machine reports less than 2^31 bytes free; the 2^31 bound was not "
            "checked\n");
    }

    CloseAndExpectExit0(p, m.meter);
}

// The settings file is found beside the program whatever its folder is called.
TEST(Meter, FolderWithAJapaneseNameKeepsItsSettings) {
    Program p(L"-木漏れ日");
    p.WriteIni(Position(33, 44));
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr);
    ExpectAt(m.meter, 33, 44);
    ASSERT_TRUE(WaitCaption(m.meter));
    ASSERT_TRUE(
        SetWindowPos(m.meter, nullptr, 55, 66, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, Position(55, 66));
}

// The dialog manager's Esc (IDCANCEL naming no control) closes dialogs; the
// meter is the main window and no dialog, so it stays and the program runs on.
TEST(Meter, EscClosesNothing) {
    Program p;
    p.WriteIni(Position(10, 20));
    p.Start();
    Meter m = FindMeter(p, true);
    ASSERT_NE(m.meter, nullptr) << "no visible meter window";
    ASSERT_TRUE(WaitCaption(m.meter));

    ASSERT_TRUE(
        p.SendForeign(m.meter, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0, "WM_COMMAND(IDCANCEL)"));
    EXPECT_FALSE(p.WaitExit(1000)) << "Esc ended the program";
    EXPECT_TRUE(IsWindowVisible(m.meter)) << "Esc took the meter off the screen";
    CloseAndExpectExit0(p, m.meter);
    ExpectIni(p, Position(10, 20));
}

// A window that cannot be made at start-up (here the settings dialog's) is an
// error that escapes start-up: it is told in the error box, and the program
// still ends with 0.
TEST(Meter, AStartUpErrorIsToldAndTheExitCodeIsStill0) {
    Program p;
    p.Start(-1, "KomorebiE2ERefuseDialog");
    HWND box = p.WaitTop(kBoxClass, 10000, true);
    ASSERT_NE(box, nullptr) << "no error box for the start-up error";
    EXPECT_EQ(ReadMessageBox(box).icon, IconKind::Stop);
    PostClick(FindControl(box, IDOK));
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end after the start-up error";
    EXPECT_EQ(p.ExitCode(), 0u);
}
