// Drives the real Komorebi.exe from another process, as a user would:
// a fresh folder with a copy of the program (and a settings file of exact
// bytes, if asked), a start with a chosen show command, and the program's
// windows found, read and pressed from outside. Wide (W) functions only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Conversions for comparing and printing texts.
std::string Utf8(const std::wstring& s);
std::string Cp932(const std::wstring& s);  // the program's own encoding
std::wstring FromCp932(const std::string& bytes);

// A path with Windows' separators (the build's paths come with '/').
std::wstring Backslashed(std::wstring path);

// Declares this process per-monitor DPI aware (v2 where the system has it),
// once; true if it is. The system scales the sizes of other programs'
// windows for a reader that is not (Windows 10 and 11, Wine 10), so the
// driver reads the sizes a user sees only once this has run, as it has before
// main in every program that links the driver.
bool PerMonitorAware();

// A wait of ms, stretched by the factor KOMOREBI_TEST_SLOW gives (a whole
// number, 1 when unset): under emulation every program runs a few times
// slower, and a wait that holds on a machine of its own would run out. Every
// wait of the driver goes through it.
DWORD Scaled(DWORD ms);

// Polls cond every stepMs until it holds or timeoutMs (scaled) has passed.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs = 10000, DWORD stepMs = 10);

// Another process's windows, read through messages (WM_GETTEXT, BM_CLICK).
std::wstring TextOf(HWND w);
std::string TextCp932(HWND w);
std::wstring ClassOf(HWND w);
RECT WindowRectOf(HWND w);
SIZE ClientSizeOf(HWND w);
HWND FindControl(HWND top, int id);  // among all descendants
// A control's place and size in its parent's client area.
RECT RectInParent(HWND control);
// The character height of the font a control draws with (WM_GETFONT, read
// inside the program by the probe); -1 when the probe did not answer.
int FontHeightOf(HWND control);
std::vector<HWND> Descendants(HWND top);
bool Click(HWND button);      // sends BM_CLICK: returns once the click was handled
void PostClick(HWND button);  // for a click that opens something modal
bool IsChecked(HWND button);  // a radio button's check
int UpDownPosition(HWND updown);
// A mouse press and release on the up-down's right (or left) arrow; returns
// once both were handled.
bool PressArrow(HWND updown, bool right);

// The user's decimal separator, as the program reads it (one character, else ".").
wchar_t DecimalSeparator();

MEMORYSTATUSEX MemoryNow();

// A file's exact bytes, read as a third program would while others replace
// it (all sharing allowed); nullopt: no such file.
std::optional<std::string> ReadFileBytes(const std::wstring& path);
// Writes exactly these bytes; throws if the file cannot be written whole.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

enum class IconKind { Unknown, None, Stop, Information, Warning, Question, Other };
const char* Name(IconKind k);
inline std::ostream& operator<<(std::ostream& os, IconKind k) { return os << Name(k); }

struct MessageBoxView {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;  // the static of id 65535
    IconKind icon = IconKind::Unknown;
    std::vector<int> buttonIds;
};

// Reads what a standard message box (#32770) shows.
MessageBoxView ReadMessageBox(HWND box);

// The class names of the program's windows.
inline constexpr wchar_t kAppClass[] = L"TApplication";
inline constexpr wchar_t kMeterClass[] = L"TfrmMain";
inline constexpr wchar_t kSetupClass[] = L"TfrmSetup";
inline constexpr wchar_t kBoxClass[] = L"#32770";

class FaultWatch;

// One copy of the program in a folder of its own, so tests can run in
// parallel. The destructor kills the process if a test left it running and
// deletes the folder.
//
// Every access violation, stack overflow and heap corruption in the program
// is seen (by the probe, from its first window on), even one that the
// system swallows: under 64-bit Wine a fault in a window procedure during
// another process's message leaves the program running. A fault during
// SendForeign fails that send, with the message's name; any other fails the
// test when the Program goes.
class Program {
public:
    // folderTag goes into the folder's name (a test of unusual paths).
    explicit Program(const std::wstring& folderTag = L"");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::wstring& Folder() const { return folder_; }
    std::wstring ExePath() const;
    std::wstring IniPath() const;

    void WriteIni(const std::string& bytes) const;
    std::optional<std::string> ReadIni() const;  // nullopt: no file
    std::optional<FILETIME> IniWriteTime() const;
    std::vector<std::wstring> FolderEntries() const;  // names, sorted

    // showCmd < 0: no STARTF_USESHOWWINDOW, the plain start from a shell.
    // cbtProbe names a CBT hook of the probe that watches the program's
    // thread from its start.
    void Start(int showCmd = -1, const char* cbtProbe = nullptr);
    // Starts the program plainly and waits for its meter on the screen with
    // its figures (the caption is written with them): the meter, or nullptr
    // if it never showed them.
    HWND StartShowingFigures();
    DWORD Pid() const { return pid_; }
    // GetTickCount64() just before the process was created: no window of the
    // program, nor its timer, can be older.
    ULONGLONG StartedAt() const { return startedAt_; }
    bool Running() const;

    // Sends a message as another program would (SendMessageTimeout) and
    // fails, naming it and its target, if the program faulted meanwhile or
    // ended.
    [[nodiscard]] ::testing::AssertionResult SendForeign(HWND target, UINT msg, WPARAM wParam,
                                                         LPARAM lParam, const char* name,
                                                         DWORD timeoutMs = 2000);
    // Sends a message from the program's own thread, as the system sends
    // its own (through the probe), and fails as SendForeign does.
    [[nodiscard]] ::testing::AssertionResult SendFromItsThread(HWND target, UINT msg, WPARAM wParam,
                                                               LPARAM lParam, const char* name);
    // Copies bytes into a page of the program's memory of their own (at the
    // page's end with atPageEnd, so that a read past them faults) and gives
    // their address there, 0 if it could not; as automation tools hand a
    // control a structure.
    ULONG_PTR Place(const void* bytes, size_t size, bool atPageEnd = false);
    // Reads back what the program wrote there.
    bool ReadPlaced(ULONG_PTR at, void* bytes, size_t size) const;

    // Fails, naming them, if the program faulted since the last check: a
    // test asserts it before it waits on a program that a fault may have
    // stopped (a posted message's fault is not swallowed, and Wine then holds
    // the program for its debugger).
    [[nodiscard]] ::testing::AssertionResult NoFaultSoFar();

    // This process's top-level windows, hidden ones included.
    std::vector<HWND> TopWindows() const;
    // Every window of the program: its top-level windows (the application
    // window, both forms, the tooltips) and all their descendants.
    std::vector<HWND> EveryWindow() const;
    HWND FindTop(const wchar_t* cls, bool visibleOnly = false) const;
    HWND WaitTop(const wchar_t* cls, DWORD timeoutMs = 10000, bool visibleOnly = false) const;

    bool WaitExit(DWORD timeoutMs = 10000);
    DWORD ExitCode() const;  // STILL_ACTIVE while running
    void Kill();

private:
    std::wstring source_;
    std::wstring folder_;
    std::unique_ptr<FaultWatch> faults_;
    std::vector<std::string> unclaimed_;  // for the destructor to tell
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    ULONGLONG startedAt_ = 0;
    HMODULE probe_ = nullptr;
    HHOOK hook_ = nullptr;       // the probe named by Start
    HHOOK watchHook_ = nullptr;  // brings the probe in to watch for faults
};

}  // namespace e2e
