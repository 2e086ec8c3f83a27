#include "forms/ControlSubclass.h"

#include <commctrl.h>

#include <memory>

#include "forms/Accessible.h"
#include "forms/Origin.h"

namespace {

struct TSubclassData {
    TAccessibility accessibility;
    TAfterMessage after;
};

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR data) noexcept {
    auto* subclass = reinterpret_cast<TSubclassData*>(data);
    if (!MayReceive(TReceiver::SystemControl, hwnd, msg, wParam, lParam)) return 0;
    switch (msg) {
        case WM_GETOBJECT:
            if (const LRESULT result =
                    AccessibleObject(hwnd, wParam, lParam, subclass->accessibility)) {
                return result;
            }
            break;
        case WM_NCDESTROY:
            AccessibleWindowGone(hwnd);
            RemoveWindowSubclass(hwnd, ControlProc, id);
            delete subclass;  // handed over by MakeAccessible
            return DefSubclassProc(hwnd, msg, wParam, lParam);
        default: break;
    }
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    if (subclass->after) subclass->after(hwnd, msg);
    return result;
}

}  // namespace

void MakeAccessible(HWND hwnd, const TAccessibility& accessibility, TAfterMessage after) {
    auto data = std::make_unique<TSubclassData>(TSubclassData{accessibility, after});
    // The subclass owns it from here and lets it go at WM_NCDESTROY; refused,
    // the window still works, unnamed.
    if (SetWindowSubclass(hwnd, ControlProc, 0, reinterpret_cast<DWORD_PTR>(data.get()))) {
        data.release();
    }
}
