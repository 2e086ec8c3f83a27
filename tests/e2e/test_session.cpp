// Windows shutting down or the user logging off, as the system does it to the
// real program: every top-level window is asked (WM_QUERYENDSESSION), then
// told (WM_ENDSESSION), and the process may be ended at any moment after it
// has answered. So the moved position must be in the file when the answers
// are in, with the other section kept byte for byte, and the program ends
// by itself with exit code 0; shown or minimised alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks.h"
#include "driver.h"

using namespace e2e;

namespace {

constexpr UINT kTimeoutMs = 5000;

// Asks every top-level window of the program, then tells each. The
// application window, which ends the program, is told last: no message of
// ours gives a program that saves too late time to do so.
void EndSession(const Program& p, HWND app) {
    const std::vector<HWND> windows = p.TopWindows();
    for (HWND w : windows) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                        SMTO_ABORTIFHUNG, kTimeoutMs, &answer))
            << "no answer from " << Utf8(ClassOf(w));
        EXPECT_TRUE(answer) << Utf8(ClassOf(w)) << " refused the end of the session";
    }
    std::vector<HWND> told = windows;
    told.erase(std::remove(told.begin(), told.end(), app), told.end());
    told.push_back(app);
    for (HWND w : told) {
        DWORD_PTR ignored = 0;
        EXPECT_TRUE(SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                        kTimeoutMs, &ignored))
            << Utf8(ClassOf(w)) << " did not answer the end of the session";
    }
}

// Starts the program and waits until its meter shows figures.
void StartShowingFigures(Program& p, HWND& meter, HWND& app) {
    meter = p.StartShowingFigures();
    ASSERT_NE(meter, nullptr) << "no meter window with figures";
    app = p.FindTop(kAppClass);
    ASSERT_NE(app, nullptr);
}

}  // namespace

TEST(SessionEnd, TheMovedPlaceIsSavedBeforeTheAnswerAndTheProgramEndsWithZero) {
    // Placed first and holding no default, so that a rewrite of it shows.
    const std::string setup = "[設定]\r\nモード=1\r\n間隔=2\r\n表示=0\r\n";
    for (bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        Program p;
        p.WriteIni(setup + Position(10, 20));
        HWND meter = nullptr, app = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartShowingFigures(p, meter, app));
        ASSERT_TRUE(SetWindowPos(meter, nullptr, 250, 90, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
        if (minimised) {
            PostMessageW(meter, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsIconic(app) && !IsWindowVisible(meter); }, 5000))
                << "not minimised";
        }

        // The program's thread, to be frozen the moment the last answer is in.
        HANDLE thread =
            OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(meter, nullptr));
        ASSERT_NE(thread, nullptr);
        EndSession(p, app);
        // From here the system may end the process at any moment: what the
        // file holds now is what the user keeps.
        SuspendThread(thread);
        const std::string expected = setup + Position(250, 90);
        const auto atAnswer = p.ReadIni();
        ResumeThread(thread);
        CloseHandle(thread);
        EXPECT_EQ(atAnswer, expected) << "when the program had answered: " << IniText(atAnswer);

        ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
        EXPECT_EQ(p.ExitCode(), 0u);
        const auto atExit = p.ReadIni();
        EXPECT_EQ(atExit, expected) << "after the exit: " << IniText(atExit);
    }
}

// A settings file that cannot be written (a folder in its place): the
// writes are made and fail, no box is shown, since nobody can answer one
// now, and the program ends at once with 0.
TEST(SessionEnd, AnUnwritableFileShowsNoBoxAndTheProgramEndsWithZero) {
    Program p;
    ASSERT_TRUE(CreateDirectoryW(p.IniPath().c_str(), nullptr));
    HWND meter = nullptr, app = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartShowingFigures(p, meter, app));

    EndSession(p, app);
    bool boxShown = false;
    const bool ended = WaitUntil(
        [&] {
            if (HWND box = p.FindTop(kBoxClass)) {
                boxShown = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            return !p.Running();
        },
        10000);
    EXPECT_FALSE(boxShown) << "an error box at the end of the session";
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
}

// The session ends while the box of a bad setting is open in the meter's
// first show: the box goes, the place reached is saved, and the program
// ends by itself with 0. The forms are destroyed only once the show that
// opened the box has returned.
TEST(SessionEnd, ABoxOpenInTheFirstShowGoesAndTheProgramEndsWithZero) {
    Program p;
    p.WriteIni("[フォーム位置]\r\nX=abc\r\nY=40\r\n");
    p.Start();
    ASSERT_NE(p.WaitTop(kBoxClass, 10000, true), nullptr) << "no box for the bad setting";
    HWND app = p.FindTop(kAppClass);
    ASSERT_NE(app, nullptr);

    EndSession(p, app);
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
    // The designed place: the bad X ended the show before anything was applied.
    const auto saved = p.ReadIni();
    EXPECT_EQ(saved, std::optional<std::string>(Position(161, 125))) << IniText(saved);
}
