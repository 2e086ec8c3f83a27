#include "forms/Accessible.h"

#include <utility>
#include <vector>

#include "forms/AccessibleAction.h"
#include "forms/OleRuntime.h"

namespace {

struct TWindowObject {
    HWND window;
    TAccessibleObject* object;  // one reference, ours
};

// The object of each window asked about, until the window goes. Only the UI
// thread asks, adds and removes (its apartment is single-threaded).
std::vector<TWindowObject>& WindowObjects() noexcept {
    static std::vector<TWindowObject> objects;
    return objects;
}

TAccessibleObject* ObjectOf(HWND hwnd, const TAccessibility& accessibility) noexcept {
    auto& objects = WindowObjects();
    for (const TWindowObject& o : objects) {
        if (o.window == hwnd) return o.object;
    }
    if (!Ole().Loaded()) return nullptr;
    JoinApartment();
    try {
        objects.reserve(objects.size() + 1);
    } catch (...) {
        return nullptr;
    }
    TAccessibleObject* object = NewAccessibleObject(hwnd, accessibility);
    if (object) objects.push_back({hwnd, object});  // room reserved above
    return object;
}

}  // namespace

LRESULT AccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                         const TAccessibility& accessibility) noexcept {
    // lParam is a 32-bit object id, sign-extended or not.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    TAccessibleObject* object = ObjectOf(hwnd, accessibility);
    return object ? HandOut(*object, wParam) : 0;
}

void AccessibleWindowGone(HWND hwnd) noexcept {
    ForgetClick(hwnd);
    auto& objects = WindowObjects();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (it->window == hwnd) {
            TAccessibleObject* object = it->object;
            objects.erase(it);
            DisconnectAndRelease(object);
            return;
        }
    }
}

void EndAccessibility() noexcept {
    // A disconnect calls into COM, which may call back: the list is taken
    // first.
    std::vector<TWindowObject> objects = std::exchange(WindowObjects(), {});
    for (const TWindowObject& o : objects) DisconnectAndRelease(o.object);
    EndClicks();
    LeaveApartment();
}
