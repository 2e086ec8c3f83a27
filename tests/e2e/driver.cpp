#include "driver.h"

#include <commctrl.h>

#include "fault_log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "e2e_paths.h"  // generated: where the build put Komorebi.exe and the probe

namespace e2e {
namespace {

// A send to another process that takes longer has met a hung program.
UINT SendTimeout() { return Scaled(5000); }

// Wine counts a program hung once it has not asked for a message for five
// seconds, which a program under emulation may take to come up; there the
// time-out alone ends a send.
UINT SendFlags() { return Scaled(1) == 1 ? SMTO_ABORTIFHUNG : SMTO_NORMAL; }

std::wstring Convert(UINT cp, const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Convert(UINT cp, const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring Env(const wchar_t* name) {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buf, n) : std::wstring();
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = dir + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// The stop icon can only be told apart inside the program's own process:
// Wine gives each process its own handle for the system's shared icons, so
// an icon handle from the program never equals one loaded here. The probe
// DLL, hooked into the program's thread, compares there and answers through
// a window property of the box.
constexpr wchar_t kProbeProp[] = L"KomorebiE2EIcon";
constexpr WPARAM kProbeW = 0x4B4F;
constexpr LPARAM kProbeL = 0x4D4F;
constexpr wchar_t kFontProp[] = L"KomorebiE2EFontHeight";
constexpr WPARAM kFontW = 0x4B46;
constexpr WPARAM kSendW = 0x4B53;  // the probe sends the fault log's message

IconKind KindFromHandle(HICON icon) {
    if (!icon) return IconKind::None;
    if (icon == LoadIconW(nullptr, IDI_HAND)) return IconKind::Stop;
    if (icon == LoadIconW(nullptr, IDI_ASTERISK)) return IconKind::Information;
    if (icon == LoadIconW(nullptr, IDI_EXCLAMATION)) return IconKind::Warning;
    if (icon == LoadIconW(nullptr, IDI_QUESTION)) return IconKind::Question;
    return IconKind::Other;
}

// One of the probe's hook procedures, by its export name (undecorated, or
// as an i686 __stdcall name of three arguments); nullptr: none.
HOOKPROC ProbeProc(HMODULE dll, const char* name) {
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    if (proc) return proc;
    const std::string decorated = "_" + std::string(name) + "@12";
    return reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(dll, decorated.c_str())));
}

HMODULE LoadProbe() {
    std::wstring path = Env(L"KOMOREBI_E2E_PROBE");
    if (path.empty()) path = KOMOREBI_E2E_PROBE_DEFAULT;
    return LoadLibraryW(Backslashed(path).c_str());
}

// Hooks the probe into the thread of target, posts the question until the
// answer (a positive property value) is there, and unhooks. 0: no answer.
INT_PTR AskProbe(HWND target, WPARAM question, const wchar_t* prop) {
    HMODULE dll = LoadProbe();
    if (!dll) return 0;
    // An earlier answer is no answer to this question.
    RemovePropW(target, prop);
    HOOKPROC proc = ProbeProc(dll, "KomorebiE2EProbe");
    INT_PTR answer = 0;
    HHOOK hook = proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, dll,
                                          GetWindowThreadProcessId(target, nullptr))
                      : nullptr;
    if (hook) {
        WaitUntil(
            [&] {
                auto v = reinterpret_cast<INT_PTR>(GetPropW(target, prop));
                if (v > 0) {
                    answer = v;
                    return true;
                }
                PostMessageW(target, WM_NULL, question, kProbeL);
                return !IsWindow(target);
            },
            5000, 50);
        UnhookWindowsHookEx(hook);
    }
    FreeLibrary(dll);
    return answer;
}

IconKind ProbeIcon(HWND box) {
    const INT_PTR v = AskProbe(box, kProbeW, kProbeProp);
    return v > 0 ? static_cast<IconKind>(v) : IconKind::Unknown;
}

}  // namespace

bool PerMonitorAware() {
    static const bool aware = [] {
        // Loaded by name: Windows 7 has none of these.
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        auto function = [user32](const char* name) {
            return reinterpret_cast<void*>(GetProcAddress(user32, name));
        };
        using SetContext = BOOL(WINAPI*)(HANDLE);
        using GetContext = HANDLE(WINAPI*)();
        using Awareness = int(WINAPI*)(HANDLE);
        auto setContext = reinterpret_cast<SetContext>(function("SetProcessDpiAwarenessContext"));
        auto getContext = reinterpret_cast<GetContext>(function("GetThreadDpiAwarenessContext"));
        auto awareness =
            reinterpret_cast<Awareness>(function("GetAwarenessFromDpiAwarenessContext"));
        if (!setContext || !getContext || !awareness) return SetProcessDPIAware() != FALSE;
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, else _PER_MONITOR_AWARE
        // (Windows 8.1, and Wine 8, which makes every process that already).
        if (!setContext(HANDLE(-4))) setContext(HANDLE(-3));
        return awareness(getContext()) == 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
    }();
    return aware;
}

namespace {
[[maybe_unused]] const bool kPerMonitorAware = PerMonitorAware();
}  // namespace

std::wstring Backslashed(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::string Utf8(const std::wstring& s) { return Convert(CP_UTF8, s); }
std::string Cp932(const std::wstring& s) { return Convert(932, s); }

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + Utf8(path));
    DWORD done = 0;
    BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(f);
    if (!ok || done != bytes.size()) throw std::runtime_error("short write to " + Utf8(path));
}
std::wstring FromCp932(const std::string& bytes) { return Convert(932, bytes); }

DWORD Scaled(DWORD ms) {
    static const DWORD factor = [] {
        const std::wstring text = Env(L"KOMOREBI_TEST_SLOW");
        DWORD n = 0;
        for (wchar_t c : text) {
            if (c < L'0' || c > L'9' || n > 1000) return DWORD{1};
            n = n * 10 + static_cast<DWORD>(c - L'0');
        }
        return n > 0 ? n : DWORD{1};
    }();
    return ms * factor;
}

bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs, DWORD stepMs) {
    ULONGLONG end = GetTickCount64() + Scaled(timeoutMs);
    for (;;) {
        if (cond()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(stepMs);
    }
}

int FontHeightOf(HWND control) {
    const INT_PTR v = AskProbe(control, kFontW, kFontProp);
    return v > 0 ? static_cast<int>(v - 1) : -1;
}

RECT RectInParent(HWND control) {
    RECT r = WindowRectOf(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring TextOf(HWND w) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SendFlags(), SendTimeout(), &len))
        return {};
    std::wstring buf(len + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                             SendFlags(), SendTimeout(), &got))
        return {};
    buf.resize(std::min<size_t>(got, len));
    return buf;
}

std::string TextCp932(HWND w) { return Cp932(TextOf(w)); }

std::wstring ClassOf(HWND w) {
    wchar_t buf[256];
    int n = GetClassNameW(w, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

RECT WindowRectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

SIZE ClientSizeOf(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

namespace {
BOOL CALLBACK Collect(HWND w, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}
}  // namespace

std::vector<HWND> Descendants(HWND top) {
    std::vector<HWND> all;
    EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND FindControl(HWND top, int id) {
    for (HWND w : Descendants(top))
        if (GetDlgCtrlID(w) == id) return w;
    return nullptr;
}

bool Click(HWND button) {
    DWORD_PTR r = 0;
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SendFlags(), SendTimeout(), &r) != 0;
}

void PostClick(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

bool IsChecked(HWND button) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SendFlags(), SendTimeout(), &r);
    return r == BST_CHECKED;
}

int UpDownPosition(HWND updown) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(updown, UDM_GETPOS32, 0, 0, SendFlags(), SendTimeout(), &r);
    return static_cast<int>(static_cast<LRESULT>(r));
}

bool PressArrow(HWND updown, bool right) {
    RECT r{};
    GetClientRect(updown, &r);
    const LPARAM at = MAKELPARAM(right ? r.right * 3 / 4 : r.right / 4, r.bottom / 2);
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(updown, WM_LBUTTONDOWN, MK_LBUTTON, at, SendFlags(), SendTimeout(),
                               &ignored) &&
           SendMessageTimeoutW(updown, WM_LBUTTONUP, 0, at, SendFlags(), SendTimeout(), &ignored);
}

wchar_t DecimalSeparator() {
    wchar_t buf[8] = {};
    int n = GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, buf, 8);
    return n == 2 ? buf[0] : L'.';
}

MEMORYSTATUSEX MemoryNow() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    GlobalMemoryStatusEx(&m);
    return m;
}

const char* Name(IconKind k) {
    switch (k) {
        case IconKind::Unknown: return "unknown (probe did not answer)";
        case IconKind::None: return "none";
        case IconKind::Stop: return "stop";
        case IconKind::Information: return "information";
        case IconKind::Warning: return "warning";
        case IconKind::Question: return "question";
        case IconKind::Other: return "other";
    }
    return "?";
}

MessageBoxView ReadMessageBox(HWND box) {
    // A box is found as soon as it is created; it is shown once its texts and
    // buttons are in, which takes a while where the program runs slowly.
    WaitUntil([&] { return IsWindowVisible(box) || !IsWindow(box); }, 5000);
    MessageBoxView v;
    v.hwnd = box;
    v.caption = TextOf(box);
    HICON icon = nullptr;
    bool iconStatic = false;
    for (HWND c : Descendants(box)) {
        std::wstring cls = ClassOf(c);
        int id = GetDlgCtrlID(c);
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(c)) {
                iconStatic = true;
                DWORD_PTR h = 0;
                SendMessageTimeoutW(c, STM_GETICON, 0, 0, SendFlags(), SendTimeout(), &h);
                icon = reinterpret_cast<HICON>(h);
            } else if (id == 0xFFFF) {
                v.text = TextOf(c);
            }
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsWindowVisible(c)) {
            v.buttonIds.push_back(id);
        }
    }
    v.icon = iconStatic ? KindFromHandle(icon) : IconKind::None;
    if (v.icon == IconKind::Other) v.icon = ProbeIcon(box);
    return v;
}

// The fault log of one run of the program (fault_log.h), which the probe
// inside it writes.
class FaultWatch {
public:
    explicit FaultWatch(DWORD pid) {
        wchar_t name[64];
        FaultLogName(pid, name);
        section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(FaultLog), name);
        log_ = section_ ? static_cast<FaultLog*>(
                              MapViewOfFile(section_, FILE_MAP_WRITE, 0, 0, sizeof(FaultLog)))
                        : nullptr;
        if (!log_) {
            if (section_) CloseHandle(section_);
            throw std::runtime_error("cannot make the fault log");
        }
    }
    ~FaultWatch() {
        UnmapViewOfFile(log_);
        CloseHandle(section_);
    }
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;

    bool Watching() const { return log_->watching != 0; }
    OwnThreadSend& Send() { return log_->send; }
    size_t Count() const { return static_cast<size_t>(log_->count); }

    // The faults from the index first on not claimed yet, which are then
    // claimed.
    std::vector<std::string> Claim(size_t first) {
        std::vector<std::string> claimed;
        const size_t count = Count();
        if (claimed_.size() < count) claimed_.resize(count, false);
        for (size_t i = first; i < count; ++i) {
            if (!claimed_[i]) claimed.push_back(Describe(i));
            claimed_[i] = true;
        }
        return claimed;
    }
    std::vector<std::string> Unclaimed() { return Claim(0); }

private:
    std::string Describe(size_t i) const {
        constexpr size_t kSlots = sizeof log_->records / sizeof log_->records[0];
        if (i >= kSlots) return "a fault more, past the log's end";
        const FaultRecord& f = log_->records[i];
        char buf[160];
        switch (f.code) {
            case EXCEPTION_ACCESS_VIOLATION:
                std::snprintf(buf, sizeof buf, "access violation %s 0x%llx",
                              f.access == 1   ? "writing"
                              : f.access == 8 ? "executing"
                                              : "reading",
                              static_cast<unsigned long long>(f.target));
                break;
            case EXCEPTION_STACK_OVERFLOW: std::snprintf(buf, sizeof buf, "stack overflow"); break;
            default: std::snprintf(buf, sizeof buf, "heap corruption"); break;
        }
        std::string what = buf;
        const std::wstring module(f.module, wcsnlen(f.module, 64));
        if (!module.empty()) {
            std::snprintf(buf, sizeof buf, "+0x%llx", static_cast<unsigned long long>(f.offset));
            return what + " at " + Utf8(module) + buf;
        }
        std::snprintf(buf, sizeof buf, " at 0x%llx", static_cast<unsigned long long>(f.address));
        return what + buf;
    }

    HANDLE section_ = nullptr;
    FaultLog* log_ = nullptr;
    std::vector<bool> claimed_;
};

Program::Program(const std::wstring& folderTag) {
    source_ = Env(L"KOMOREBI_EXE");
    if (source_.empty()) source_ = KOMOREBI_EXE_DEFAULT;
    source_ = Backslashed(source_);
    if (!Exists(source_)) throw std::runtime_error("Komorebi.exe not found at " + Utf8(source_));

    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    folder_ = base + L"komorebi-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++) + folderTag;
    if (!CreateDirectoryW(folder_.c_str(), nullptr))
        throw std::runtime_error("cannot create " + Utf8(folder_));
    if (!CopyFileW(source_.c_str(), ExePath().c_str(), TRUE)) {
        RemoveTree(folder_);
        throw std::runtime_error("cannot copy " + Utf8(source_) + " to " + Utf8(ExePath()));
    }
}

Program::~Program() {
    Kill();
    for (const std::string& fault : unclaimed_) ADD_FAILURE() << "Komorebi.exe faulted: " << fault;
    // A process that just ended may hold its files for a moment.
    WaitUntil(
        [&] {
            RemoveTree(folder_);
            return !Exists(folder_);
        },
        3000, 50);
}

std::wstring Program::ExePath() const { return folder_ + L"\\Komorebi.exe"; }
std::wstring Program::IniPath() const { return folder_ + L"\\Komorebi.INI"; }

void Program::WriteIni(const std::string& bytes) const { WriteFileBytes(IniPath(), bytes); }

std::optional<std::string> Program::ReadIni() const { return ReadFileBytes(IniPath()); }

std::optional<FILETIME> Program::IniWriteTime() const {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(IniPath().c_str(), GetFileExInfoStandard, &d)) return std::nullopt;
    return d.ftLastWriteTime;
}

std::vector<std::wstring> Program::FolderEntries() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder_ + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring n = fd.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

void Program::Start(int showCmd, const char* cbtProbe) {
    if (process_) throw std::logic_error("already started");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (showCmd >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(showCmd);
    }
    PROCESS_INFORMATION pi{};
    std::wstring exe = ExePath();
    std::wstring cmd = L"\"" + exe + L"\"";
    startedAt_ = GetTickCount64();
    // Suspended until the fault log is there and the probe is hooked in, so
    // the hooks see the program's every window from its first one.
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder_.c_str(), &si, &pi))
        throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    std::string failure;
    try {
        faults_ = std::make_unique<FaultWatch>(pid_);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    probe_ = LoadProbe();
    const auto hook = [&](const char* name) -> HHOOK {
        HOOKPROC proc = probe_ ? ProbeProc(probe_, name) : nullptr;
        HHOOK h = proc ? SetWindowsHookExW(WH_CBT, proc, probe_, pi.dwThreadId) : nullptr;
        if (!h && failure.empty()) failure = std::string("cannot hook the probe's ") + name;
        return h;
    };
    if (failure.empty()) watchHook_ = hook("KomorebiE2EWatch");
    if (cbtProbe && failure.empty()) hook_ = hook(cbtProbe);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    if (!failure.empty()) throw std::runtime_error(failure);
    // The probe comes with the program's first window; a program that ends
    // before it has none.
    if (!WaitUntil([&] { return faults_->Watching() || !Running(); }, 10000))
        throw std::runtime_error("the probe never came into the program to watch for faults");
}

::testing::AssertionResult Program::SendForeign(HWND target, UINT msg, WPARAM wParam, LPARAM lParam,
                                                const char* name, DWORD timeoutMs) {
    if (!faults_) return ::testing::AssertionFailure() << "the program was not started";
    const std::string to =
        " to a " + Utf8(ClassOf(target)) + " of id " + std::to_string(GetDlgCtrlID(target));
    const size_t before = faults_->Count();
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(target, msg, wParam, lParam, SendFlags(), Scaled(timeoutMs), &ignored);
    // A fault is noted before the window procedure goes on, so before the
    // send returns.
    const std::vector<std::string> faults = faults_->Claim(before);
    if (!faults.empty()) {
        auto failure = ::testing::AssertionFailure()
                       << "Komorebi.exe faulted during " << name << to;
        for (const std::string& fault : faults) failure << ": " << fault;
        return failure;
    }
    if (!Running()) return ::testing::AssertionFailure() << "Komorebi.exe ended by " << name << to;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Program::SendFromItsThread(HWND target, UINT msg, WPARAM wParam,
                                                      LPARAM lParam, const char* name) {
    if (!faults_ || !probe_) return ::testing::AssertionFailure() << "the program was not started";
    const std::string to =
        " to a " + Utf8(ClassOf(target)) + " of id " + std::to_string(GetDlgCtrlID(target));
    const size_t before = faults_->Count();
    OwnThreadSend& send = faults_->Send();
    send.hwnd = reinterpret_cast<ULONG_PTR>(target);
    send.msg = msg;
    send.wParam = wParam;
    send.lParam = static_cast<ULONG64>(lParam);
    const LONG asked = send.done + 1;
    InterlockedExchange(&send.asked, asked);
    HOOKPROC proc = ProbeProc(probe_, "KomorebiE2EProbe");
    HHOOK hook = proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, probe_,
                                          GetWindowThreadProcessId(target, nullptr))
                      : nullptr;
    if (!hook) return ::testing::AssertionFailure() << "cannot hook the probe to send " << name;
    const bool sent = WaitUntil(
        [&] {
            if (send.done == asked) return true;
            PostMessageW(target, WM_NULL, kSendW, kProbeL);
            return !Running();
        },
        5000, 50);
    UnhookWindowsHookEx(hook);
    const std::vector<std::string> faults = faults_->Claim(before);
    if (!faults.empty()) {
        auto failure = ::testing::AssertionFailure()
                       << "Komorebi.exe faulted during " << name << to << " from its own thread";
        for (const std::string& fault : faults) failure << ": " << fault;
        return failure;
    }
    if (!Running()) return ::testing::AssertionFailure() << "Komorebi.exe ended by " << name << to;
    if (!sent || send.done != asked)
        return ::testing::AssertionFailure() << "the probe did not send " << name << to;
    return ::testing::AssertionSuccess();
}

ULONG_PTR Program::Place(const void* bytes, size_t size, bool atPageEnd) {
    constexpr size_t kPage = 4096;
    if (!process_ || size > kPage) return 0;
    void* page = VirtualAllocEx(process_, nullptr, kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!page) return 0;
    const ULONG_PTR at = reinterpret_cast<ULONG_PTR>(page) + (atPageEnd ? kPage - size : 0);
    SIZE_T written = 0;
    if (!WriteProcessMemory(process_, reinterpret_cast<void*>(at), bytes, size, &written) ||
        written != size)
        return 0;
    return at;
}

bool Program::ReadPlaced(ULONG_PTR at, void* bytes, size_t size) const {
    SIZE_T read = 0;
    return process_ &&
           ReadProcessMemory(process_, reinterpret_cast<const void*>(at), bytes, size, &read) &&
           read == size;
}

bool Program::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Program::TopWindows() const {
    std::vector<HWND> all, mine;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
    for (HWND w : all) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == pid_) mine.push_back(w);
    }
    return mine;
}

std::vector<HWND> Program::EveryWindow() const {
    std::vector<HWND> all;
    for (HWND top : TopWindows()) {
        all.push_back(top);
        for (HWND w : Descendants(top)) all.push_back(w);
    }
    return all;
}

HWND Program::FindTop(const wchar_t* cls, bool visibleOnly) const {
    for (HWND w : TopWindows())
        if (ClassOf(w) == cls && (!visibleOnly || IsWindowVisible(w))) return w;
    return nullptr;
}

HWND Program::StartShowingFigures() {
    Start();
    HWND meter = WaitTop(kMeterClass, 10000, true);
    if (!meter || !WaitUntil([&] { return !TextOf(meter).empty(); }, 5000)) return nullptr;
    return meter;
}

HWND Program::WaitTop(const wchar_t* cls, DWORD timeoutMs, bool visibleOnly) const {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTop(cls, visibleOnly)) != nullptr || !Running(); },
              timeoutMs);
    return found;
}

bool Program::WaitExit(DWORD timeoutMs) {
    return process_ && WaitForSingleObject(process_, Scaled(timeoutMs)) == WAIT_OBJECT_0;
}

DWORD Program::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_, &code);
    return code;
}

::testing::AssertionResult Program::NoFaultSoFar() {
    if (!faults_) return ::testing::AssertionFailure() << "the program was not started";
    const std::vector<std::string> faults = faults_->Unclaimed();
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "Komorebi.exe faulted";
    for (const std::string& fault : faults) failure << ": " << fault;
    return failure;
}

void Program::Kill() {
    if (process_ && Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, Scaled(5000));
    }
    if (faults_) {
        std::vector<std::string> left = faults_->Unclaimed();
        unclaimed_.insert(unclaimed_.end(), left.begin(), left.end());
        faults_.reset();
    }
    for (HHOOK* h : {&hook_, &watchHook_}) {
        if (*h) UnhookWindowsHookEx(*h);
        *h = nullptr;
    }
    if (probe_) FreeLibrary(probe_);
    probe_ = nullptr;
    if (process_) CloseHandle(process_);
    process_ = nullptr;
}

}  // namespace e2e
