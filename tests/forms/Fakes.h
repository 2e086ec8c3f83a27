// Stand-ins for the settings file, the memory status and the error box.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FormSeams.h"
#include "StandIns.h"
#include "Usub.h"
#include "forms/Application.h"
#include "forms/ErrorBox.h"
#include "forms/Timer.h"
#include "platform/ShiftJis.h"
#include "platform/Exception.h"
#include "settings.h"

// 512 MiB of memory of which 128 MiB are free; an address space of 2047 MiB
// of which 1900 MiB are free.
class FakeMemory : public FixedMemory {
public:
    FakeMemory() : FixedMemory({512ull << 20, 128ull << 20, 2047ull << 20, 1900ull << 20}) {}
};

// The application every form of the tests is handed.
TApplication& TestApplication();

// FakeMemory's figures as the panels show them.
inline constexpr char kUsedPhysBytes[] = "402653184byte";   // 384 MiB
inline constexpr char kUsedVirtBytes[] = "154140672byte";   // 147 MiB
inline constexpr char kFreePhysBytes[] = "134217728byte";   // 128 MiB
inline constexpr char kFreeVirtBytes[] = "1992294400byte";  // 1900 MiB
inline constexpr char kUsedPhysMB[] = "384.00MB";
inline constexpr char kUsedVirtMB[] = "147.00MB";
inline constexpr char kFreePhysMB[] = "128.00MB";
inline constexpr char kFreeVirtMB[] = "1900.00MB";

// What the error box would have shown, in order.
std::vector<std::string>& ReportedErrors();
void RecordErrorBox(const std::string& text);
// The box the form tests run with: it records.
ErrorRecorder& ErrorBoxRecorder();

// While alive, every timer is armed through a recorder of the intervals
// asked for, which refuses while `refuse` is set.
struct RecordTimers : TimerSource {
    static std::vector<UINT> calls;
    static bool refuse;
    RecordTimers();
    ~RecordTimers() override;
    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse) override;

private:
    const InstalledTimers installed_{*this};
};

// EnumThreadWindows' callback of FindHintWindow: a named CALLBACK function,
// since a lambda does not convert to the __stdcall WNDENUMPROC of 32-bit
// Windows.
inline BOOL CALLBACK FindHintWindowOf(HWND hwnd, LPARAM param) {
    auto* f = reinterpret_cast<std::pair<HWND, HWND>*>(param);
    wchar_t cls[32];
    GetClassNameW(hwnd, cls, 32);
    if (std::wstring(cls) == L"tooltips_class32" && GetWindow(hwnd, GW_OWNER) == f->first) {
        f->second = hwnd;
    }
    return TRUE;
}

// The tooltip window owned by a form, or nullptr while it has none.
inline HWND FindHintWindow(HWND form) {
    std::pair<HWND, HWND> found{form, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindHintWindowOf, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// Moves the pointer to the middle of a window, as the user's mouse does, and
// runs the message loop until done() holds or seconds have passed.
template <class Done>
bool PointAt(HWND window, Done done, double seconds = 5) {
    RECT r{};
    GetWindowRect(window, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Points at tool and waits for its form's hint window to come up: that
// window, or nullptr if it never showed.
inline HWND ShowHintOf(HWND form, HWND tool) {
    HWND hints = nullptr;
    const bool shown = PointAt(tool, [&] {
        hints = FindHintWindow(form);
        return hints && IsWindowVisible(hints);
    });
    return shown ? hints : nullptr;
}

// The tool the hint window shows now and its text; id 0 if it shows none.
inline std::pair<UINT_PTR, std::string> CurrentHint(HWND hints) {
    wchar_t shown[64] = {};
    TOOLINFOW current{};
    current.cbSize = sizeof current;
    current.lpszText = shown;
    if (!SendMessageW(hints, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current))) return {};
    return {current.uId, Narrow(shown)};
}

// The hint text registered for one of the form's tools.
inline std::string HintText(HWND hints, HWND form, HWND tool) {
    wchar_t text[64] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = form;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text;
    SendMessageW(hints, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
    return Narrow(text);
}
