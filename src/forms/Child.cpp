#include "forms/Child.h"

namespace {

TChild* ChildOf(const std::vector<TChild*>& children, HWND hwnd) {
    if (!hwnd) return nullptr;
    for (TChild* child : children) {
        if (child->Owns(hwnd)) return child;
    }
    return nullptr;
}

// One function per message, each reading its own parameters.

bool ReflectCommand(const std::vector<TChild*>& children, WPARAM wParam, LPARAM lParam) {
    const auto source = reinterpret_cast<HWND>(lParam);
    TChild* child = ChildOf(children, source);
    if (!child) return false;
    child->Command(HIWORD(wParam), source);
    return true;
}

bool ReflectScroll(const std::vector<TChild*>& children, WPARAM wParam, LPARAM lParam) {
    TChild* child = ChildOf(children, reinterpret_cast<HWND>(lParam));
    if (!child) return false;
    child->Scroll(LOWORD(wParam));
    return true;
}

bool ReflectNotify(const std::vector<TChild*>& children, LPARAM lParam, LRESULT& result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    TChild* child = ChildOf(children, header->hwndFrom);
    if (!child) return false;
    result = child->Notify(header);
    return true;
}

bool ReflectCtlColor(const std::vector<TChild*>& children, WPARAM wParam, LPARAM lParam,
                     LRESULT& result) {
    TChild* child = ChildOf(children, reinterpret_cast<HWND>(lParam));
    HBRUSH brush = child ? child->CtlColor(reinterpret_cast<HDC>(wParam)) : nullptr;
    if (!brush) return false;  // the system's
    result = reinterpret_cast<LRESULT>(brush);
    return true;
}

bool ReflectDrawItem(const std::vector<TChild*>& children, LPARAM lParam, LRESULT& result) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    TChild* child = item ? ChildOf(children, item->hwndItem) : nullptr;
    if (!child || !child->DrawItem(*item)) return false;
    result = TRUE;
    return true;
}

}  // namespace

bool ReflectToChild(const std::vector<TChild*>& children, UINT msg, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) {
    result = 0;
    switch (msg) {
        case WM_COMMAND: return ReflectCommand(children, wParam, lParam);
        case WM_HSCROLL:
        case WM_VSCROLL: return ReflectScroll(children, wParam, lParam);
        case WM_NOTIFY: return ReflectNotify(children, lParam, result);
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return ReflectCtlColor(children, wParam, lParam, result);
        case WM_DRAWITEM: return ReflectDrawItem(children, lParam, result);
        default: return false;
    }
}
