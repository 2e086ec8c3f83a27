#include "forms/ControlSubclass.h"

#include <commctrl.h>

#include <memory>

#include "forms/Accessible.h"
#include "forms/Origin.h"

namespace {

struct TSubclassData {
    TAccessibility accessibility;
    TAfterMessage after;
    // Calls of ControlProc under way for the window. A message handled inside
    // one of them (a click's handler, a modal box's loop) can destroy the
    // window; the data then waits for the outermost call to return.
    int depth = 0;
    bool gone = false;  // its WM_NCDESTROY has been handled
};

// One call of ControlProc for its data: the last to leave lets go of the
// data of a window that is gone.
class TCall {
public:
    explicit TCall(TSubclassData* data) noexcept : data_(data) { ++data_->depth; }
    ~TCall() {
        if (--data_->depth == 0 && data_->gone) delete data_;  // handed over by MakeAccessible
    }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

    // The window is still there: its WM_NCDESTROY was not handled meanwhile.
    bool WindowLives() const noexcept { return !data_->gone; }

private:
    TSubclassData* data_;
};

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                             DWORD_PTR data) noexcept {
    auto* subclass = reinterpret_cast<TSubclassData*>(data);
    if (!MayReceive(TReceiver::SystemControl, hwnd, msg, wParam, lParam)) return 0;
    const TCall call(subclass);
    switch (msg) {
        case WM_GETOBJECT:
            if (const LRESULT result =
                    AccessibleObject(hwnd, wParam, lParam, subclass->accessibility)) {
                return result;
            }
            break;
        case WM_CLOSE:
            // Its default handling destroys the window; a control of ours
            // goes only with its form, whoever asks it to close.
            return 0;
        case WM_NCDESTROY:
            AccessibleWindowGone(hwnd);
            RemoveWindowSubclass(hwnd, ControlProc, id);
            subclass->gone = true;  // let go of when the outermost call returns
            return DefSubclassProc(hwnd, msg, wParam, lParam);
        default: break;
    }
    const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    // Only where the window outlived its own message.
    if (call.WindowLives() && subclass->after) subclass->after(hwnd, msg);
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
