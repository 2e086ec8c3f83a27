#include "forms/Origin.h"

#include "forms/MessageShapes.h"

namespace {

// Our own sends under way on this thread (SendOurs).
thread_local int ourSends = 0;
// Our own destroys under way on this thread (TOurDestroy).
thread_local int ourDestroys = 0;

}  // namespace

bool Readable(const void* at, SIZE_T size) noexcept { return Reachable(at, size, kRead); }

bool FromStranger() noexcept { return ourSends == 0 && InSendMessageEx(nullptr) != ISMEX_NOSEND; }

TOurDestroy::TOurDestroy() noexcept { ++ourDestroys; }
TOurDestroy::~TOurDestroy() { --ourDestroys; }

bool OurDestroyUnderWay() noexcept { return ourDestroys != 0; }

LRESULT SendOurs(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    ++ourSends;
    const LRESULT result = SendMessageW(hwnd, msg, wParam, lParam);
    --ourSends;
    return result;
}

bool MayReceive(TReceiver receiver, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    const TShape s = Describe(msg);
    switch (s.kind) {
        case TKind::Plain:
        case TKind::SentOnly:
        case TKind::Dpi: return true;
        case TKind::Life:
            if (msg == WM_NCCREATE || msg == WM_CREATE) {
                // A system control is subclassed once it is made; our own
                // classes take only their own creation (Window.cpp).
                return receiver == TReceiver::OurClass && lParam != 0;
            }
            // Our classes know when we destroy them; a system control is
            // destroyed only on its own thread, or by a destroy of ours.
            return receiver == TReceiver::OurClass || !FromStranger() || OurDestroyUnderWay();
        case TKind::Changes: return IsWindowEnabled(hwnd) || !FromStranger();
        case TKind::Unknown: return !FromStranger();
        case TKind::Pointers:
        case TKind::Deep:
            if (MissesAPointer(s, wParam, lParam)) return false;
            return !FromStranger() || PointersHold(msg, wParam, lParam);
    }
    return false;
}
