// Hooked into the meter's UI thread by the test driver, so it runs inside the
// meter's process. As a message hook (WH_GETMESSAGE) it answers questions:
// there a message box's icon handle can be compared with the system's icons,
// since the process's shared icon cache hands out the very handle the box was
// given. The answer goes back as a window property of the box, which another
// process can read.
//
// Loaded into the program from its first window on (by a CBT hook that the
// driver sets on its suspended main thread), it also watches for faults: a
// vectored handler sees every exception first, before any handler of the
// program's or of the system's (under 64-bit Wine a fault in a window
// procedure during another process's message is swallowed further down),
// notes each access violation, stack overflow and heap corruption in the
// driver's fault log, and lets the exception go on as it would have.
#include <windows.h>

#include "fault_log.h"

namespace {

e2e::FaultLog* faultLog = nullptr;
HANDLE faultSection = nullptr;
PVOID faultHandler = nullptr;

LONG CALLBACK NoteFault(EXCEPTION_POINTERS* e) {
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION &&
        r->ExceptionCode != EXCEPTION_STACK_OVERFLOW && r->ExceptionCode != e2e::kHeapCorruption)
        return EXCEPTION_CONTINUE_SEARCH;
    const LONG slot = InterlockedIncrement(&faultLog->taken) - 1;
    if (slot < static_cast<LONG>(sizeof faultLog->records / sizeof faultLog->records[0])) {
        e2e::FaultRecord& f = faultLog->records[slot];
        f.code = r->ExceptionCode;
        f.address = reinterpret_cast<ULONG_PTR>(r->ExceptionAddress);
        if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2) {
            f.access = static_cast<DWORD>(r->ExceptionInformation[0]);
            f.target = r->ExceptionInformation[1];
        }
        // Little stack is left after an overflow: no look-up then.
        HMODULE module = nullptr;
        if (r->ExceptionCode != EXCEPTION_STACK_OVERFLOW &&
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCWSTR>(r->ExceptionAddress), &module)) {
            wchar_t path[MAX_PATH];
            const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
            const wchar_t* name = path;
            for (DWORD i = 0; i < n; ++i)
                if (path[i] == L'\\' || path[i] == L'/') name = path + i + 1;
            lstrcpynW(f.module, n ? name : L"", 64);
            f.offset = f.address - reinterpret_cast<ULONG_PTR>(module);
        }
    }
    MemoryBarrier();
    InterlockedIncrement(&faultLog->count);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI EndOnFault(EXCEPTION_POINTERS* e) {
    TerminateProcess(GetCurrentProcess(), e->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// In the program only: the driver made a log for its process id.
void StartWatching() {
    wchar_t name[64];
    e2e::FaultLogName(GetCurrentProcessId(), name);
    faultSection = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    if (!faultSection) return;
    faultLog = static_cast<e2e::FaultLog*>(
        MapViewOfFile(faultSection, FILE_MAP_WRITE, 0, 0, sizeof(e2e::FaultLog)));
    if (faultLog) faultHandler = AddVectoredExceptionHandler(1, NoteFault);
    if (faultHandler) InterlockedExchange(&faultLog->watching, 1);
    // A fault nobody handles ends the program at once, with the fault's code:
    // Wine would start its debugger, which holds the program and the test's
    // pipes.
    SetUnhandledExceptionFilter(EndOnFault);
}

void StopWatching() {
    if (faultHandler) RemoveVectoredExceptionHandler(faultHandler);
    if (faultLog) UnmapViewOfFile(faultLog);
    if (faultSection) CloseHandle(faultSection);
}

constexpr wchar_t kProbeProp[] = L"KomorebiE2EIcon";
constexpr WPARAM kProbeW = 0x4B4F;
constexpr LPARAM kProbeL = 0x4D4F;
// A control's font, asked the same way: its character height (-lfHeight) as
// the window's property, plus one so that 0 still means "no answer".
constexpr wchar_t kFontProp[] = L"KomorebiE2EFontHeight";
constexpr WPARAM kFontW = 0x4B46;
// The message the driver wrote into the fault log's send, sent from here.
constexpr WPARAM kSendW = 0x4B53;

// Same numbering as e2e::IconKind.
enum : INT_PTR { kNone = 1, kStop, kInformation, kWarning, kQuestion, kOther };

INT_PTR KindOf(HICON icon) {
    if (!icon) return kNone;
    if (icon == LoadIconW(nullptr, IDI_HAND)) return kStop;
    if (icon == LoadIconW(nullptr, IDI_ASTERISK)) return kInformation;
    if (icon == LoadIconW(nullptr, IDI_EXCLAMATION)) return kWarning;
    if (icon == LoadIconW(nullptr, IDI_QUESTION)) return kQuestion;
    return kOther;
}

BOOL CALLBACK FindIcon(HWND w, LPARAM p) {
    wchar_t cls[16];
    if (GetClassNameW(w, cls, 16) && lstrcmpiW(cls, L"Static") == 0 &&
        (GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(p) = reinterpret_cast<HICON>(SendMessageW(w, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK KomorebiE2EProbe(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const MSG* m = reinterpret_cast<const MSG*>(lp);
        if (m->message == WM_NULL && m->wParam == kProbeW && m->lParam == kProbeL && m->hwnd) {
            HICON icon = nullptr;
            EnumChildWindows(m->hwnd, FindIcon, reinterpret_cast<LPARAM>(&icon));
            SetPropW(m->hwnd, kProbeProp, reinterpret_cast<HANDLE>(KindOf(icon)));
        }
        if (m->message == WM_NULL && m->wParam == kFontW && m->lParam == kProbeL && m->hwnd) {
            LOGFONTW lf{};
            auto font = reinterpret_cast<HFONT>(SendMessageW(m->hwnd, WM_GETFONT, 0, 0));
            const INT_PTR answer =
                font && GetObjectW(font, sizeof lf, &lf) == sizeof lf ? 1 - lf.lfHeight : 1;
            SetPropW(m->hwnd, kFontProp, reinterpret_cast<HANDLE>(answer));
        }
        e2e::OwnThreadSend* send = faultLog ? &faultLog->send : nullptr;
        if (m->message == WM_NULL && m->wParam == kSendW && m->lParam == kProbeL && send &&
            wp == PM_REMOVE && send->done != send->asked) {
            const LONG asked = send->asked;
            SendMessageW(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(send->hwnd)), send->msg,
                         static_cast<WPARAM>(send->wParam), static_cast<LPARAM>(send->lParam));
            InterlockedExchange(&send->done, asked);
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// As a CBT hook from the program's start: the settings dialog's window cannot
// be made, as when the system is out of window handles. That error escapes
// start-up.
extern "C" __declspec(dllexport) LRESULT CALLBACK
    KomorebiE2ERefuseDialog(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        wchar_t cls[16];
        if (GetClassNameW(reinterpret_cast<HWND>(wp), cls, 16) && lstrcmpW(cls, L"TfrmSetup") == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The hook that brings this library into the program; it does nothing else.
extern "C" __declspec(dllexport) LRESULT CALLBACK KomorebiE2EWatch(int code, WPARAM wp, LPARAM lp) {
    return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) StartWatching();
    if (reason == DLL_PROCESS_DETACH) StopWatching();
    return TRUE;
}
