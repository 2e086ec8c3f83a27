#include "baseline.h"

#include <cwchar>

namespace baseline {
namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Register(const wchar_t* name) {
    WNDCLASSEXW wc{};
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

}  // namespace

TickWindows Create(const wchar_t* className, bool withPanels) {
    Register(className);
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, kStyle, FALSE, 0);
    TickWindows w;
    w.frame =
        CreateWindowExW(0, className, L"", kStyle, 161, 125, r.right - r.left, r.bottom - r.top,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (withPanels && w.frame) {
        // System statics: the least Win32 offers to show a text, and like
        // the meter's panels they repaint when their text changes.
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE;
        w.phys = CreateWindowExW(0, L"STATIC", L"", style, 35, 0, 65, 17, w.frame,
                                 reinterpret_cast<HMENU>(2), GetModuleHandleW(nullptr), nullptr);
        w.virt = CreateWindowExW(0, L"STATIC", L"", style, 35, 18, 65, 17, w.frame,
                                 reinterpret_cast<HMENU>(3), GetModuleHandleW(nullptr), nullptr);
    }
    return w;
}

MEMORYSTATUSEX Query() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    GlobalMemoryStatusEx(&m);
    return m;
}

void Tick(const TickWindows& w, int type) {
    const MEMORYSTATUSEX m = Query();
    const unsigned long long phys = m.ullTotalPhys - m.ullAvailPhys;
    const unsigned long long virt = m.ullTotalVirtual - m.ullAvailVirtual;
    wchar_t a[32], b[32];
    if (type == 0) {
        swprintf(a, 32, L"%llubyte", phys);
        swprintf(b, 32, L"%llubyte", virt);
    } else {
        swprintf(a, 32, L"%6.2fMB", phys / 1048576.0);
        swprintf(b, 32, L"%6.2fMB", virt / 1048576.0);
    }
    SetWindowTextW(w.phys, a);
    SetWindowTextW(w.virt, b);
    SetWindowTextW(w.frame, L"\x4f7f\x7528");  // 使用
}

}  // namespace baseline
