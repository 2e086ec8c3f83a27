// The benchmark: the meter against our two baselines, under one Wine (or
// Windows) in one run, printed as a table of median ratios.
//
//   bench [--rounds N] [--ticks N] [--starts N] [--micro N] [--micro-rounds N]
//         [--i686 DIR] [--against EXE]
//
// In-process: N refreshes through the real meter window (its timer handler,
// with the paints they cause) against N bare ticks on a window of the same
// shape, timed with QueryPerformanceCounter and the thread's CPU time.
// Out-of-process, per round: the meter (interval 1 s), empty, baretick,
// floor and an idle meter (interval 3600 s, so no tick falls in the window)
// are started in turn from folders of their own, the order swapped every
// round; then all five run for --ticks seconds side by side, and their CPU
// time and memory are read at both ends. Start-up alone: --starts times, the
// meter, baretick and empty are each started, timed to their first figures
// and closed, one program at a time, the order turned every time; each start
// is compared with the baseline's start next to it.
//
// Process CPU time comes from the kernel's exact clock where there is one:
// under Wine each Windows process is one Linux process, whose threads'
// /proc/<pid>/task/<tid>/schedstat give their nanoseconds on the CPU; the
// process is found by its command line, which Wine sets to the Windows one,
// and the files are read through the drive Z:, which Wine maps to /. Beside
// it, the system's process list, which Wine fills from the kernel's
// accounting in 10 ms steps (Wine's GetProcessTimes on another process
// answers with the caller's own times).
// --against: another build of the meter (an earlier commit's) runs side by
// side with the rest in every round, so that a change's cost per tick is read
// in the same run as the meter's, under the same load.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UMain.h"
#include "Usub.h"
#include "baseline.h"
#include "bench_paths.h"  // generated: where the build put the programs
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "platform/Locale.h"
#include "platform/MemoryStatus.h"
#include "resource.h"
#include "settings.h"

namespace {

// ---- small helpers

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The value a quarter (q = 0.25) or three quarters of the way up.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t i = static_cast<size_t>(at);
    return i + 1 < v.size() ? v[i] + (at - static_cast<double>(i)) * (v[i + 1] - v[i]) : v[i];
}

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

unsigned long long Ticks100ns(const FILETIME& f) {
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// ---- the kernel's clock, read through Wine's Z: (the Linux root)

// A small file's whole text; empty where it cannot be read (no Wine).
std::string ReadWhole(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buf[4096];
    DWORD got = 0;
    // The files of /proc say they are empty: read until nothing comes.
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(f);
    return text;
}

// The names in a folder that are numbers: the processes of /proc, the
// threads of a process's task folder.
std::vector<std::wstring> NumberedEntries(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (d.cFileName[0] >= L'0' && d.cFileName[0] <= L'9') names.push_back(d.cFileName);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return names;
}

// The first field of a schedstat file: nanoseconds on the CPU; -1 if none.
long long SchedstatNs(const std::wstring& path) {
    const std::string text = ReadWhole(path);
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The Linux process whose command line holds needle (compared without
// case), or an empty text where none does.
std::wstring UnixProcess(std::string needle) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return t;
    };
    needle = lower(needle);
    for (const std::wstring& pid : NumberedEntries(L"Z:\\proc")) {
        if (lower(ReadWhole(L"Z:\\proc\\" + pid + L"\\cmdline")).find(needle) !=
            std::string::npos) {
            return pid;
        }
    }
    return {};
}

// Milliseconds on the CPU of every thread of that process, or -1.
double ProcessSchedstatMs(const std::wstring& pid) {
    if (pid.empty()) return -1;
    const std::wstring task = L"Z:\\proc\\" + pid + L"\\task";
    long long ns = 0;
    bool any = false;
    for (const std::wstring& tid : NumberedEntries(task)) {
        const long long t = SchedstatNs(task + L"\\" + tid + L"\\schedstat");
        if (t >= 0) ns += t, any = true;
    }
    return any ? ns / 1e6 : -1;
}

// This thread's CPU time: the kernel's exact clock where it can be read,
// otherwise the system's thread times (under Wine, in 10 ms steps).
double ThreadCpuMs() {
    static const bool exact = SchedstatNs(L"Z:\\proc\\thread-self\\schedstat") >= 0;
    if (exact) return SchedstatNs(L"Z:\\proc\\thread-self\\schedstat") / 1e6;
    FILETIME c, e, k, u;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
    return (Ticks100ns(k) + Ticks100ns(u)) / 1e4;
}

std::wstring Backslashed(std::wstring p) {
    std::replace(p.begin(), p.end(), L'/', L'\\');
    return p;
}

std::wstring EnvOr(const wchar_t* name, const wchar_t* fallback) {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return Backslashed(n > 0 && n < 1024 ? std::wstring(buf, n) : std::wstring(fallback));
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

// User plus kernel time of every process, by id, in milliseconds.
std::map<DWORD, double> ProcessCpuMs() {
    std::map<DWORD, double> out;
    std::vector<char> buf(1 << 20);
    ULONG len = 0;
    while (NtQuerySystemInformation(SystemProcessInformation, buf.data(),
                                    static_cast<ULONG>(buf.size()), &len) != 0) {
        if (buf.size() > (64u << 20)) return out;
        buf.resize(buf.size() * 2);
    }
    for (size_t at = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buf.data() + at);
        // CreateTime, UserTime and KernelTime follow the first 32 bytes (the
        // layout winternl.h leaves out as reserved).
        const auto* times = reinterpret_cast<const LARGE_INTEGER*>(buf.data() + at + 32);
        out[static_cast<DWORD>(reinterpret_cast<uintptr_t>(p->UniqueProcessId))] =
            (times[1].QuadPart + times[2].QuadPart) / 1e4;
        if (!p->NextEntryOffset) break;
        at += p->NextEntryOffset;
    }
    return out;
}

struct Memory {
    double workingSetKB = 0;
    double privateKB = 0;
};

// Private bytes: PrivateUsage where the system fills it; Wine leaves it 0
// and gives the resident anonymous memory as PagefileUsage, which Windows
// documents as the same commit charge.
Memory MemoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX pm{};
    pm.cb = sizeof pm;
    Memory m;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pm), sizeof pm)) {
        m.workingSetKB = pm.WorkingSetSize / 1024.0;
        m.privateKB = (pm.PrivateUsage ? pm.PrivateUsage : pm.PagefileUsage) / 1024.0;
    }
    return m;
}

// ---- a program under test, started from a folder of its own

struct FoundWindow {
    DWORD pid;
    const wchar_t* cls;
    HWND hwnd;
};

BOOL CALLBACK FindByClass(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FoundWindow*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[64];
    if (pid == f->pid && GetClassNameW(w, cls, 64) && wcscmp(cls, f->cls) == 0 &&
        IsWindowVisible(w)) {
        f->hwnd = w;
        return FALSE;
    }
    return TRUE;
}

class Child {
public:
    Child(const std::wstring& name, const std::wstring& exe, const wchar_t* windowClass,
          const std::string& ini)
        : name_(name), windowClass_(windowClass) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static unsigned counter = 0;
        // Unique on the machine, not only in this prefix: the Linux process
        // is found by this name, and another prefix's bench may have our
        // process id (each Wine server counts its own).
        static const unsigned long long run = [] {
            LARGE_INTEGER t;
            QueryPerformanceCounter(&t);
            return static_cast<unsigned long long>(t.QuadPart);
        }();
        folder_ = std::wstring(temp) + L"komorebi-bench-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(run) + L"-" + std::to_wstring(counter++);
        CreateDirectoryW(folder_.c_str(), nullptr);
        exe_ = folder_ + L"\\" + name + L".exe";
        if (!CopyFileW(exe.c_str(), exe_.c_str(), FALSE)) {
            fwprintf(stderr, L"cannot copy %ls\n", exe.c_str());
            std::exit(2);
        }
        if (!ini.empty()) {
            HANDLE f = CreateFileW((folder_ + L"\\" + name + L".INI").c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD put = 0;
            WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &put, nullptr);
            CloseHandle(f);
        }
    }
    ~Child() {
        Stop();
        for (const wchar_t* ext : {L".exe", L".INI", L".INI.tmp"}) {
            DeleteFileW((folder_ + L"\\" + name_ + ext).c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }

    // Starts the program and waits until it shows its first figures (the
    // meter's pnlPhys or the static of id 2 has a text) or, for a program
    // without figures, its first visible window. Returns the milliseconds
    // from just before CreateProcessW.
    double StartAndWait(bool figures) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::wstring cmd = L"\"" + exe_ + L"\"";
        const double t0 = NowMs();
        if (!CreateProcessW(exe_.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder_.c_str(), &si, &pi)) {
            fwprintf(stderr, L"cannot start %ls\n", exe_.c_str());
            std::exit(2);
        }
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        for (;;) {
            FoundWindow f{pid_, windowClass_, nullptr};
            EnumWindows(FindByClass, reinterpret_cast<LPARAM>(&f));
            if (f.hwnd) {
                window_ = f.hwnd;
                if (!figures) break;
                // The first figures: the first child window with a text (the
                // meter's button has none), whatever the programs' ids.
                bool shown = false;
                for (HWND child = GetWindow(f.hwnd, GW_CHILD); child && !shown;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    DWORD_PTR len = 0;
                    shown = SendMessageTimeoutW(child, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                                1000, &len) &&
                            len > 0;
                }
                if (shown) break;
            }
            if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0 || NowMs() - t0 > 30000) {
                fwprintf(stderr, L"%ls did not come up\n", name_.c_str());
                std::exit(2);
            }
            Sleep(1);
        }
        return NowMs() - t0;
    }

    HANDLE Process() const { return process_; }
    DWORD Pid() const { return pid_; }

    // Its Linux process under Wine, found by the folder in its command line
    // (the folder's name is ASCII and ours alone); empty elsewhere.
    const std::wstring& UnixPid() {
        if (unixPid_.empty() && process_) {
            const std::wstring leaf = folder_.substr(folder_.find_last_of(L'\\') + 1);
            unixPid_ = UnixProcess(std::string(leaf.begin(), leaf.end()) + "\\");
        }
        return unixPid_;
    }

    // Closes the window as a user would; the process must end with 0.
    void Stop() {
        if (!process_) return;
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) {
            fwprintf(stderr, L"%ls did not end; killed\n", name_.c_str());
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        } else {
            DWORD code = 1;
            GetExitCodeProcess(process_, &code);
            if (code != 0) fwprintf(stderr, L"%ls ended with %lu\n", name_.c_str(), code);
        }
        CloseHandle(process_);
        process_ = nullptr;
        unixPid_.clear();
    }

private:
    std::wstring name_, exe_, folder_, unixPid_;
    const wchar_t* windowClass_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
};

// ---- the in-process microbenchmark

// The meter reads and writes its settings here, not in a file. (The benchmark
// builds without the tests, so it has stand-ins of its own.)
class MemorySettings : public SettingsPlatform {
public:
    PathText ExecutablePath() override { return L"C:\\bench\\Komorebi.exe"; }
    std::string ReadString(const std::string&, const std::string&, const std::string& def,
                           const PathText&) override {
        return def;
    }
    void WriteString(const std::string&, const std::string&, const std::string&,
                     const PathText&) override {}
};

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
}

struct Cost {
    double wallUs;  // per refresh
    double cpuUs;
};

Cost TimeRefreshes(int n, const std::function<void(int)>& refresh) {
    Pump();
    const double c0 = ThreadCpuMs(), t0 = NowMs();
    for (int i = 0; i < n; ++i) {
        refresh(i);
        Pump();  // the paints the refresh asked for
    }
    return {(NowMs() - t0) * 1000 / n, (ThreadCpuMs() - c0) * 1000 / n};
}

// A box would wait for a click: the benchmark prints the text instead.
class ErrorToStderr final : public ErrorBoxPresenter {
public:
    void Present(const std::string& text) override {
        fprintf(stderr, "error box: %s\n", text.c_str());
    }
};

// ---- the table

void Row(const char* metric, double meter, double base, const char* unit, const char* against,
         const char* target) {
    char ratio[32];
    if (base > 0) {
        snprintf(ratio, sizeof ratio, "%.2f", meter / base);
    } else {
        snprintf(ratio, sizeof ratio, "%s", meter > 0 ? "inf" : "n/a");
    }
    printf("%-44s %10.2f %-3s %10.2f %-3s %6s  %-9s %s\n", metric, meter, unit, base, unit, ratio,
           against, target);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3, ticks = 60, starts = 20, micro = 2000, microRounds = 5;
    std::wstring i686, againstExe;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (a == "--rounds")
            rounds = std::max(1, atoi(next()));
        else if (a == "--ticks")
            ticks = std::max(1, atoi(next()));
        else if (a == "--starts")
            starts = std::max(1, atoi(next()));
        else if (a == "--micro")
            micro = std::max(100, atoi(next()));
        else if (a == "--micro-rounds")
            microRounds = std::max(1, atoi(next()));
        else if (a == "--i686") {
            const std::string d = next();
            i686 = Backslashed(std::wstring(d.begin(), d.end()));
        } else if (a == "--against") {
            const std::string e = next();
            againstExe = Backslashed(std::wstring(e.begin(), e.end()));
        } else {
            fprintf(stderr,
                    "usage: bench [--rounds N] [--ticks N] [--starts N] [--micro N] "
                    "[--micro-rounds N] [--i686 DIR] [--against EXE]\n");
            return 2;
        }
    }
    const std::wstring meterExe = EnvOr(L"KOMOREBI_EXE", BENCH_KOMOREBI_EXE);
    const std::wstring emptyExe = EnvOr(L"BENCH_EMPTY_EXE", BENCH_EMPTY_EXE);
    const std::wstring baretickExe = EnvOr(L"BENCH_BARETICK_EXE", BENCH_BARETICK_EXE);
    const std::wstring floorExe = EnvOr(L"BENCH_FLOOR_EXE", BENCH_FLOOR_EXE);

    printf(
        "komorebi bench: %d rounds x %d ticks out of process; %d starts one at a time; %d "
        "rounds x %d refreshes in process\n",
        rounds, ticks, starts, microRounds, micro);
    fflush(stdout);

    // In-process: the real meter window and the bare tick, A B A B.
    static TApplication Application;  // the bench's own, as the program has its own
    Application.Initialize("bench", IDI_KOMOREBI);
    static ErrorToStderr toStderr;
    SetErrorBoxPresenter(&toStderr);
    MemorySettings settings;
    SetSettingsPlatform(&settings);
    ReadDecimalSeparator();
    Application.CreateForm(frmMain);
    SetMeterDisplay(frmMain);
    Application.ShowMainForm();
    frmMain->Timer.SetInterval(0);  // only our calls refresh
    const baseline::TickWindows bare = baseline::Create(L"BenchMicro", true);
    ShowWindow(bare.frame, SW_SHOWNOACTIVATE);

    auto meterRefresh = [](bool changing) {
        return [changing](int i) {
            if (changing) DispType = i & 1;
            SendMessageW(frmMain->Timer.Handle(), WM_TIMER, 1, 0);
        };
    };
    auto bareRefresh = [&bare](bool changing) {
        return [&bare, changing](int i) { baseline::Tick(bare, changing ? i & 1 : 1); };
    };
    struct MicroResult {
        std::vector<double> meterWall, bareWall, meterCpu, bareCpu, wallRatio, cpuRatio;
    } microResults[2];
    for (int r = 0; r < microRounds; ++r) {
        for (int changing = 0; changing < 2; ++changing) {
            DispType = 1;
            Cost m{}, b{};
            if (r % 2 == 0) {
                m = TimeRefreshes(micro, meterRefresh(changing));
                b = TimeRefreshes(micro, bareRefresh(changing));
            } else {
                b = TimeRefreshes(micro, bareRefresh(changing));
                m = TimeRefreshes(micro, meterRefresh(changing));
            }
            MicroResult& res = microResults[changing];
            res.meterWall.push_back(m.wallUs);
            res.bareWall.push_back(b.wallUs);
            res.meterCpu.push_back(m.cpuUs);
            res.bareCpu.push_back(b.cpuUs);
            res.wallRatio.push_back(m.wallUs / b.wallUs);
            if (b.cpuUs > 0) res.cpuRatio.push_back(m.cpuUs / b.cpuUs);
        }
    }
    DestroyWindow(bare.frame);
    Application.Shutdown();
    SetMeterDisplay(nullptr);
    SetSettingsPlatform(nullptr);

    // Start-up alone: nothing else of ours runs while a program starts.
    const std::string meterIni = "[設定]\r\n間隔=1\r\n";
    std::vector<double> aloneMeter, aloneBare, aloneEmpty, aloneRatio, aloneEmptyRatio;
    {
        Child meter(L"Komorebi", meterExe, L"TfrmMain", meterIni);
        Child bt(L"baretick", baretickExe, L"BenchBareTick", "");
        Child empty(L"empty", emptyExe, L"BenchEmpty", "");
        struct Start {
            Child* child;
            bool figures;
            std::vector<double>* times;
        };
        std::vector<Start> order = {
            {&meter, true, &aloneMeter}, {&bt, true, &aloneBare}, {&empty, false, &aloneEmpty}};
        for (int s = 0; s < starts; ++s) {
            // Every program comes first, second and last equally often.
            std::rotate(order.begin(), order.begin() + 1, order.end());
            if (s % 6 == 3) std::reverse(order.begin(), order.end());
            for (Start& st : order) {
                st.times->push_back(st.child->StartAndWait(st.figures));
                st.child->Stop();
                Sleep(100);  // the server has let the process go
            }
            aloneRatio.push_back(aloneMeter.back() / aloneBare.back());
            aloneEmptyRatio.push_back(aloneMeter.back() / aloneEmpty.back());
        }
        printf("starts one at a time, ms (meter/baretick/empty):");
        for (size_t s = 0; s < aloneMeter.size(); ++s) {
            printf(" %.0f/%.0f/%.0f", aloneMeter[s], aloneBare[s], aloneEmpty[s]);
        }
        printf("\n");
        fflush(stdout);
    }

    // Out of process, side by side.
    const std::string idleIni = "[設定]\r\n間隔=3600\r\n";
    std::vector<double> startMeter, startEmpty, startBare;
    std::vector<double> wsMeter0, wsEmpty0, pvMeter0, pvEmpty0, wsBare0, pvBare0;
    std::vector<double> wsMeter1, wsEmpty1, pvMeter1, pvEmpty1, wsBare1, pvBare1;
    std::vector<double> cpuMeter, cpuBare, cpuIdle, cpuEmpty;       // 10 ms steps
    std::vector<double> exMeter, exBare, exFloor, exIdle, exEmpty;  // schedstat
    std::vector<double> rStart, rWs0, rPv0, rWs1, rPv1, rCpu, rIdle, rEx, rAbove;
    std::vector<double> exAgainst, rAgainst, rAgainstAbove;  // --against
    for (int r = 0; r < rounds; ++r) {
        Child meter(L"Komorebi", meterExe, L"TfrmMain", meterIni);
        Child empty(L"empty", emptyExe, L"BenchEmpty", "");
        Child bt(L"baretick", baretickExe, L"BenchBareTick", "");
        Child floor(L"floor", floorExe, L"BenchFloor", "");
        Child idle(L"Komorebi", meterExe, L"TfrmMain", idleIni);
        std::unique_ptr<Child> against;
        if (!againstExe.empty())
            against = std::make_unique<Child>(L"Komorebi", againstExe, L"TfrmMain", meterIni);
        struct Step {
            Child* child;
            bool figures;
            double* start;
            Memory* memory;
        };
        double sM = 0, sE = 0, sB = 0, sF = 0, sI = 0, sA = 0;
        Memory mM, mE, mB, mF, mI, mA;
        std::vector<Step> steps = {{&meter, true, &sM, &mM},
                                   {&empty, false, &sE, &mE},
                                   {&bt, true, &sB, &mB},
                                   {&floor, false, &sF, &mF},
                                   {&idle, true, &sI, &mI}};
        if (against) steps.insert(steps.begin() + 1, {against.get(), true, &sA, &mA});
        if (r % 2) std::reverse(steps.begin(), steps.end());
        for (Step& s : steps) {
            *s.start = s.child->StartAndWait(s.figures);
            Sleep(1000);  // settled: what stays after start-up
            *s.memory = MemoryOf(s.child->Process());
        }
        std::vector<Child*> all = {&meter, &bt, &floor, &idle, &empty};
        if (against) all.push_back(against.get());
        for (Child* c : all) c->UnixPid();  // found before the clock starts
        auto exact = [&] {
            std::map<Child*, double> ms;
            for (Child* c : all) ms[c] = ProcessSchedstatMs(c->UnixPid());
            return ms;
        };
        std::map<Child*, double> ex0 = exact();
        std::map<DWORD, double> cpu0 = ProcessCpuMs();
        const double t0 = NowMs();
        Sleep(static_cast<DWORD>(ticks) * 1000 + 200);
        std::map<Child*, double> ex1 = exact();
        std::map<DWORD, double> cpu1 = ProcessCpuMs();
        const double seconds = (NowMs() - t0) / 1000;
        auto perTick = [&](const Child& c) {
            return (cpu1[c.Pid()] - cpu0[c.Pid()]) / seconds;  // ms per 1-s tick
        };
        // -1 where the kernel's clock could not be read.
        auto exactTotal = [&](Child& c) {
            return ex0[&c] >= 0 && ex1[&c] >= 0 ? ex1[&c] - ex0[&c] : -1.0;
        };
        const Memory eM = MemoryOf(meter.Process()), eE = MemoryOf(empty.Process()),
                     eB = MemoryOf(bt.Process());

        startMeter.push_back(sM);
        startEmpty.push_back(sE);
        startBare.push_back(sB);
        wsMeter0.push_back(mM.workingSetKB);
        wsEmpty0.push_back(mE.workingSetKB);
        wsBare0.push_back(mB.workingSetKB);
        pvMeter0.push_back(mM.privateKB);
        pvEmpty0.push_back(mE.privateKB);
        pvBare0.push_back(mB.privateKB);
        wsMeter1.push_back(eM.workingSetKB);
        wsEmpty1.push_back(eE.workingSetKB);
        wsBare1.push_back(eB.workingSetKB);
        pvMeter1.push_back(eM.privateKB);
        pvEmpty1.push_back(eE.privateKB);
        pvBare1.push_back(eB.privateKB);
        cpuMeter.push_back(perTick(meter));
        cpuBare.push_back(perTick(bt));
        cpuIdle.push_back(perTick(idle));
        cpuEmpty.push_back(perTick(empty));
        rStart.push_back(sM / sE);
        rWs0.push_back(mM.workingSetKB / mE.workingSetKB);
        rWs1.push_back(eM.workingSetKB / eE.workingSetKB);
        if (mE.privateKB > 0) rPv0.push_back(mM.privateKB / mE.privateKB);
        if (eE.privateKB > 0) rPv1.push_back(eM.privateKB / eE.privateKB);
        if (cpuBare.back() > 0) rCpu.push_back(cpuMeter.back() / cpuBare.back());
        if (cpuEmpty.back() > 0) rIdle.push_back(cpuIdle.back() / cpuEmpty.back());
        const double xM = exactTotal(meter), xB = exactTotal(bt), xF = exactTotal(floor),
                     xI = exactTotal(idle), xE = exactTotal(empty);
        if (xM >= 0 && xB >= 0 && xF >= 0 && xI >= 0 && xE >= 0) {
            exMeter.push_back(xM / seconds);
            exBare.push_back(xB / seconds);
            exFloor.push_back(xF / seconds);
            exIdle.push_back(xI / seconds);
            exEmpty.push_back(xE / seconds);
            if (xB > 0) rEx.push_back(xM / xB);
            if (xB > xF) rAbove.push_back((xM - xF) / (xB - xF));
            const double xA = against ? exactTotal(*against) : -1.0;
            if (xA > 0) {
                exAgainst.push_back(xA / seconds);
                rAgainst.push_back(xM / xA);
                if (xB > xF) rAgainstAbove.push_back((xA - xF) / (xB - xF));
            }
        }

        printf(
            "round %d: start %.0f/%.0f/%.0f ms (meter/empty/baretick), ws %.0f/%.0f KB, "
            "cpu over %.1f s, schedstat: meter %.1f, baretick %.1f, floor %.1f, idle meter %.1f, "
            "empty %.1f ms; 10 ms steps: meter %.0f, baretick %.0f, idle meter %.0f, empty %.0f "
            "ms\n",
            r + 1, sM, sE, sB, mM.workingSetKB, mE.workingSetKB, seconds, xM, xB, xF, xI, xE,
            cpu1[meter.Pid()] - cpu0[meter.Pid()], cpu1[bt.Pid()] - cpu0[bt.Pid()],
            cpu1[idle.Pid()] - cpu0[idle.Pid()], cpu1[empty.Pid()] - cpu0[empty.Pid()]);
        if (against)
            printf("round %d: the --against meter, schedstat %.1f ms\n", r + 1,
                   exactTotal(*against));
        fflush(stdout);
    }

    auto ratioOrNa = [](const std::vector<double>& v) { return v.empty() ? -1.0 : Median(v); };
    printf("\n%-44s %14s %14s %6s  %-9s %s\n", "metric (medians)", "meter", "baseline", "ratio",
           "against", "target");
    printf("%s\n", std::string(110, '-').c_str());
    const char* kinds[2] = {"steady", "changing"};
    for (int c = 0; c < 2; ++c) {
        const MicroResult& res = microResults[c];
        char name[64];
        snprintf(name, sizeof name, "in-process CPU per refresh (%s)", kinds[c]);
        Row(name, Median(res.meterCpu), Median(res.bareCpu), "us", "baretick", "<= 1.3");
        printf("%-44s %51s %.2f\n", "  median of per-round CPU ratios", "",
               ratioOrNa(res.cpuRatio));
        snprintf(name, sizeof name, "in-process wall time per refresh (%s)", kinds[c]);
        Row(name, Median(res.meterWall), Median(res.bareWall), "us", "baretick", "");
        printf("%-44s %51s %.2f\n", "  median of per-round wall ratios", "", Median(res.wallRatio));
    }
    if (exMeter.empty()) {
        printf("%-44s %51s n/a (no /proc/<pid>/task/*/schedstat)\n",
               "process CPU per 1-s tick, kernel's clock", "");
    } else {
        Row("process CPU per 1-s tick (schedstat)", Median(exMeter), Median(exBare), "ms",
            "baretick", "<= 1.3");
        printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", ratioOrNa(rEx));
        Row("  floor: timer and memory query, no drawing", Median(exFloor), Median(exBare), "ms",
            "baretick", "");
        Row("  (meter - floor) / (baretick - floor)", Median(exMeter) - Median(exFloor),
            Median(exBare) - Median(exFloor), "ms", "baretick", "<= 0.3");
        printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", ratioOrNa(rAbove));
        Row("  idle meter, no tick due (schedstat)", Median(exIdle), Median(exEmpty), "ms", "empty",
            "zero work");
        if (!exAgainst.empty()) {
            Row("  meter against the --against build", Median(exMeter), Median(exAgainst), "ms",
                "against", "");
            printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", Median(rAgainst));
            Row("  the --against build, above the floor", Median(exAgainst) - Median(exFloor),
                Median(exBare) - Median(exFloor), "ms", "baretick", "");
            printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", Median(rAgainstAbove));
        }
    }
    Row("process CPU per 1-s tick (10 ms steps)", Median(cpuMeter), Median(cpuBare), "ms",
        "baretick", "<= 1.3");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", ratioOrNa(rCpu));
    Row("process CPU per second, no tick due", Median(cpuIdle), Median(cpuEmpty), "ms", "empty",
        "zero work");
    Row("working set after start-up", Median(wsMeter0), Median(wsEmpty0), "KB", "empty", "<= 1.2");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", Median(rWs0));
    Row("working set after the ticks", Median(wsMeter1), Median(wsEmpty1), "KB", "empty", "<= 1.2");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", Median(rWs1));
    Row("private bytes after start-up", Median(pvMeter0), Median(pvEmpty0), "KB", "empty", "");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", ratioOrNa(rPv0));
    Row("private bytes after the ticks", Median(pvMeter1), Median(pvEmpty1), "KB", "empty", "");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", ratioOrNa(rPv1));
    Row("baretick: working set after the ticks", Median(wsBare1), Median(wsEmpty1), "KB", "empty",
        "");
    Row("start to first figures (first window)", Median(startMeter), Median(startEmpty), "ms",
        "empty", "<= 1.2");
    printf("%-44s %51s %.2f\n", "  median of per-round ratios", "", Median(rStart));
    Row("start to first figures", Median(startMeter), Median(startBare), "ms", "baretick", "");
    char name[80];
    snprintf(name, sizeof name, "start to first figures, alone (%d starts)", starts);
    Row(name, Median(aloneMeter), Median(aloneBare), "ms", "baretick", "<= 1.1");
    printf("%-44s %51s %.2f (quartiles %.2f to %.2f)\n", "  median of paired ratios", "",
           Median(aloneRatio), Quantile(aloneRatio, 0.25), Quantile(aloneRatio, 0.75));
    Row("start to first figures, alone (first window)", Median(aloneMeter), Median(aloneEmpty),
        "ms", "empty", "<= 1.2");
    printf("%-44s %51s %.2f (quartiles %.2f to %.2f)\n", "  median of paired ratios", "",
           Median(aloneEmptyRatio), Quantile(aloneEmptyRatio, 0.25),
           Quantile(aloneEmptyRatio, 0.75));

    auto sizeRow = [](const char* what, const std::wstring& dir, const std::wstring& meter,
                      const std::wstring& empty, const std::wstring& bt) {
        const double m = FileSize(meter) / 1024.0, e = FileSize(empty) / 1024.0,
                     b = FileSize(bt) / 1024.0;
        char name[80];
        snprintf(name, sizeof name, "executable size, %s", what);
        Row(name, m, e, "KB", "empty", "meter <= 200 KB");
        printf("%-44s %51s baretick %.1f KB\n", "", "", b);
        (void)dir;
    };
    sizeRow("as run", L"", meterExe, emptyExe, baretickExe);
    if (!i686.empty()) {
        sizeRow("i686 product", i686, i686 + L"\\src\\Komorebi.exe", i686 + L"\\bench\\empty.exe",
                i686 + L"\\bench\\baretick.exe");
    }
    return 0;
}
