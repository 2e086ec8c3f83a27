// Hostile settings files, end to end: the real Komorebi.exe started by the
// e2e driver beside a file that is huge, has a huge line, NUL bytes or
// random bytes, is a directory, or is held open by this process. The program
// must come up with the values it can read (or the defaults), report what it
// cannot store, end with code 0 and lose no byte it did not mean to change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

struct Shown {
    HWND meter = nullptr;
    RECT place{};
    std::string caption;  // UTF-8
    std::wstring phys;
    double ms = 0;  // from start to the first figures
};

bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Dismisses the program's error box, if one is up, keeping its text in box.
void DismissBox(Program& p, std::wstring* box) {
    if (HWND b = p.FindTop(kBoxClass, true)) {
        MessageBoxView v = ReadMessageBox(b);
        if (box) *box = v.text;
        PostClick(FindControl(b, IDOK));
        WaitUntil([&] { return !IsWindow(b); }, 5000);
    }
}

// Starts the program and waits for the visible meter with figures; an error
// box that comes first is read into *box (if given) and dismissed.
Shown StartAndWait(Program& p, std::wstring* box = nullptr) {
    const ULONGLONG t0 = GetTickCount64();
    p.Start();
    Shown s;
    WaitUntil(
        [&] {
            DismissBox(p, box);
            s.meter = p.FindTop(kMeterClass, true);
            if (s.meter) {
                HWND phys = FindControl(s.meter, ControlId::pnlPhys);
                s.phys = phys ? TextOf(phys) : L"";
            }
            return (s.meter && !s.phys.empty()) || !p.Running();
        },
        30000, 5);
    s.ms = double(GetTickCount64() - t0);
    if (s.meter) {
        s.place = WindowRectOf(s.meter);
        s.caption = Utf8(TextOf(s.meter));
    }
    return s;
}

// Closes the meter window; an error box on the way out is read into *box
// (if given) and dismissed. The program must end, with code 0.
void CloseAndExpectExit0(Program& p, HWND meter, std::wstring* box = nullptr) {
    PostMessageW(meter, WM_CLOSE, 0, 0);
    const bool ended = WaitUntil(
        [&] {
            DismissBox(p, box);
            return !p.Running();
        },
        30000, 10);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
}

// Moves the meter from outside, so that the exit writes new X and Y.
void MoveTo(HWND meter, int x, int y) {
    SetWindowPos(meter, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    WaitUntil(
        [&] {
            RECT r = WindowRectOf(meter);
            return r.left == x && r.top == y;
        },
        5000);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// A fixed-seed byte stream: the same "random" file every run.
std::string RandomBytes(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

std::string Position(int x, int y) {
    return "[フォーム位置]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) + "\r\n";
}

// Whether the two strings are equal, with a short description where not.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return ::testing::AssertionFailure() << "file of " << got.size() << " bytes, expected "
                                         << want.size() << "; first difference at byte " << at;
}

struct ReadableCase {
    const char* name;
    std::string before;   // the file as prepared
    int x, y;             // the place it gives
    const char* caption;  // the mode it gives
    const wchar_t* unit;  // the type it gives
};

}  // namespace

// Files the program can read, whatever else they hold: it shows their values,
// and at exit changes X and Y and nothing else.
TEST(HostileFile, ReadableFilesGiveTheirValuesAndKeepEveryOtherByte) {
    const std::string settings = "[設定]\r\nモード=1\r\n間隔=1\r\n表示=0\r\n";
    std::string big = "[ゴミ]\r\n";
    for (int i = 0; big.size() < (10u << 20); ++i) {
        big += "行" + std::to_string(i) + "=" + std::string(48, char('a' + i % 26)) + "\r\n";
    }
    const ReadableCase cases[] = {
        // 10 MB to read through before the settings are found.
        {"10 MB file", big + settings + Position(33, 44), 33, 44, u8"空き", L"byte"},
        // A 1 MB line between the settings.
        {"1 MB line",
         "[設定]\r\nモード=1\r\n長い=" + std::string(1 << 20, '9') + "\r\n表示=0\r\n" +
             Position(20, 30),
         20, 30, u8"空き", L"byte"},
        // NUL bytes on a line of their own and inside another key's value.
        {"NUL bytes",
         "[フォーム位置]\r\nX=12\r\n" + std::string("\0\0\0\r\n", 5) + "Y=34\r\n[設定]\r\nゴミ=a" +
             std::string(1, '\0') + "b\r\nモード=1\r\n",
         12, 34, u8"空き", L"MB"},
        // Random bytes, then the position.
        {"random bytes first", RandomBytes(64 << 10, 7) + "\r\n" + Position(15, 25), 15, 25,
         u8"使用", L"MB"},
    };
    for (const ReadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.WriteIni(c.before);
        Shown s = StartAndWait(p);
        ASSERT_NE(s.meter, nullptr) << "no meter with figures";
        std::printf("%s: first figures after %.0f ms\n", c.name, s.ms);
        EXPECT_EQ(s.place.left, c.x);
        EXPECT_EQ(s.place.top, c.y);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_TRUE(EndsWith(s.phys, c.unit)) << Utf8(s.phys);

        MoveTo(s.meter, 50, 60);
        std::wstring box;
        CloseAndExpectExit0(p, s.meter, &box);
        EXPECT_EQ(box, L"") << "unexpected error box: " << Utf8(box);
        const std::string want =
            Replace(Replace(c.before, "\nX=" + std::to_string(c.x) + "\r", "\nX=50\r"),
                    "\nY=" + std::to_string(c.y) + "\r", "\nY=60\r");
        auto after = p.ReadIni();
        ASSERT_TRUE(after);
        EXPECT_TRUE(SameBytes(*after, want));
    }
}

// Nothing of ours in the file: the defaults, and the position added at the
// end with every byte before it kept.
TEST(HostileFile, RandomBytesGiveTheDefaultsAndStayInFront) {
    const std::string before = RandomBytes(64 << 10, 12345);
    Program p;
    p.WriteIni(before);
    Shown s = StartAndWait(p);
    ASSERT_NE(s.meter, nullptr);
    EXPECT_EQ(s.place.left, 0);
    EXPECT_EQ(s.place.top, 0);
    EXPECT_EQ(s.caption, u8"使用");
    EXPECT_TRUE(EndsWith(s.phys, L"MB")) << Utf8(s.phys);
    CloseAndExpectExit0(p, s.meter);
    auto after = p.ReadIni();
    ASSERT_TRUE(after);
    ASSERT_GE(after->size(), before.size());
    EXPECT_TRUE(SameBytes(after->substr(0, before.size()), before));
    EXPECT_TRUE(EndsWith(FromCp932(after->substr(before.size())), FromCp932(Position(0, 0))))
        << Utf8(FromCp932(after->substr(before.size())));
}

// A value of 1 MB reads as its first 255 bytes, which the box names.
TEST(HostileFile, AOneMegabyteValueIsCutTo255BytesAndReported) {
    Program p;
    p.WriteIni("[設定]\r\nモード=1\r\n表示=" + std::string(1 << 20, '7') + "\r\n" +
               Position(20, 30));
    std::wstring box;
    Shown s = StartAndWait(p, &box);
    ASSERT_NE(s.meter, nullptr);
    EXPECT_EQ(Utf8(box), "'" + std::string(255, '7') + u8"' は整数ではありません.");
    EXPECT_EQ(s.place.left, 20);  // applied before the failing step
    EXPECT_EQ(s.caption, u8"空き");
    CloseAndExpectExit0(p, s.meter);
}

// Files the program cannot read or replace: the defaults at start, and the
// failed write at exit reported with the box that names the file. The
// program still ends with 0 and the file is as it was.
TEST(HostileFile, AnUnwritableFileShowsTheDefaultsAndReportsTheWriteAtExit) {
    const std::string before = Position(70, 80) + "[設定]\r\nモード=1\r\n";
    enum Kind { Directory, HeldWithoutSharing };
    for (Kind kind : {Directory, HeldWithoutSharing}) {
        SCOPED_TRACE(kind == Directory ? "a directory" : "held open without sharing");
        Program p;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (kind == Directory) {
            ASSERT_TRUE(CreateDirectoryW(p.IniPath().c_str(), nullptr));
        } else {
            p.WriteIni(before);
            held = CreateFileW(p.IniPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        std::wstring startBox;
        Shown s = StartAndWait(p, &startBox);
        ASSERT_NE(s.meter, nullptr);
        EXPECT_EQ(startBox, L"") << "reads fail silently: " << Utf8(startBox);
        EXPECT_EQ(s.place.left, 0);
        EXPECT_EQ(s.place.top, 0);
        EXPECT_EQ(s.caption, u8"使用");

        std::wstring box;
        const ULONGLONG t0 = GetTickCount64();
        CloseAndExpectExit0(p, s.meter, &box);
        std::printf("%s: exit took %llu ms, box \"%s\"\n", kind == Directory ? "directory" : "held",
                    GetTickCount64() - t0, Utf8(box).c_str());
        EXPECT_EQ(box, FromCp932("設定ファイル ") + p.IniPath() + FromCp932(" に書き込めません."));
        if (kind == Directory) {
            EXPECT_TRUE(GetFileAttributesW(p.IniPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        } else {
            CloseHandle(held);
            auto after = p.ReadIni();
            ASSERT_TRUE(after);
            EXPECT_TRUE(SameBytes(*after, before));
        }
        for (const std::wstring& name : p.FolderEntries()) {
            EXPECT_FALSE(name.size() > 4 && name.compare(name.size() - 4, 4, L".tmp") == 0)
                << "a temporary file was left behind: " << Utf8(name);
        }
    }
}

// Marked read-only: read as usual, and the exit's write refused for good,
// so told at once rather than after the wait that a file held by another
// copy for a moment is given. The time from the close to the box is printed.
TEST(HostileFile, AReadOnlyFileIsReadAndTheExitTellsItsWrite) {
    const std::string before = Position(70, 80) + "[設定]\r\nモード=1\r\n";
    Program p;
    p.WriteIni(before);
    ASSERT_TRUE(SetFileAttributesW(p.IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    Shown s = StartAndWait(p);
    ASSERT_NE(s.meter, nullptr);
    EXPECT_EQ(s.place.left, 70);
    EXPECT_EQ(s.place.top, 80);
    EXPECT_EQ(s.caption, u8"空き");
    MoveTo(s.meter, 50, 60);

    const ULONGLONG t0 = GetTickCount64();
    PostMessageW(s.meter, WM_CLOSE, 0, 0);
    HWND box = p.WaitTop(kBoxClass, 10000, true);
    const ULONGLONG ms = GetTickCount64() - t0;
    std::printf("read-only file: %llu ms from WM_CLOSE to the box\n", ms);
    std::wstring told;
    if (box) told = ReadMessageBox(box).text;
    CloseAndExpectExit0(p, s.meter);
    SetFileAttributesW(p.IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);  // for the clean-up
    ASSERT_NE(box, nullptr) << "no box for the refused write";
    EXPECT_EQ(told, FromCp932("設定ファイル ") + p.IniPath() + FromCp932(" に書き込めません."));
    auto after = p.ReadIni();
    ASSERT_TRUE(after);
    EXPECT_TRUE(SameBytes(*after, before));
}

// Held open by another program that lets others read but not delete or
// replace: the values are read; at exit the file is either replaced whole or
// the box reports it and the file is as it was. Which one depends on the
// system's rule for replacing an open file; the test prints it.
TEST(HostileFile, AFileHeldOpenForReadingIsReadAndEitherReplacedOrReported) {
    const std::string before = Position(70, 80) + "[設定]\r\nモード=1\r\n";
    Program p;
    p.WriteIni(before);
    HANDLE held = CreateFileW(p.IniPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Shown s = StartAndWait(p);
    ASSERT_NE(s.meter, nullptr);
    EXPECT_EQ(s.place.left, 70);
    EXPECT_EQ(s.place.top, 80);
    EXPECT_EQ(s.caption, u8"空き");
    MoveTo(s.meter, 50, 60);
    std::wstring box;
    CloseAndExpectExit0(p, s.meter, &box);
    CloseHandle(held);
    auto after = p.ReadIni();
    ASSERT_TRUE(after);
    std::printf("held for reading: %s\n", box.empty() ? "replaced" : Utf8(box).c_str());
    if (box.empty()) {
        EXPECT_TRUE(SameBytes(*after, Position(50, 60) + "[設定]\r\nモード=1\r\n"));
    } else {
        EXPECT_EQ(box, FromCp932("設定ファイル ") + p.IniPath() + FromCp932(" に書き込めません."));
        EXPECT_TRUE(SameBytes(*after, before));
    }
}
