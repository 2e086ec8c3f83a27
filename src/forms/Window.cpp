#include "forms/Window.h"

#include <utility>

#include "platform/Exception.h"

#include "forms/Accessible.h"
#include "forms/Guard.h"
#include "forms/Origin.h"

namespace {

// The object whose window this thread's CreateWindowExW is making now; taken
// by that window's WM_NCCREATE.
thread_local TWindow* handover = nullptr;

// The live windows of our classes on this thread and their objects: the one
// lookup from a window handle to its object. It is ours alone; a window's
// user data, which any program may write, names nothing. Filled at the
// WM_NCCREATE of our own creation and emptied at WM_NCDESTROY or when the
// object lets its window go, with no allocation on the message path.
struct TEntry {
    HWND window;
    TWindow* object;
};
constexpr int kMaxWindows = 64;
thread_local TEntry windows[kMaxWindows];
thread_local int windowCount = 0;

TWindow* ObjectOf(HWND hwnd) noexcept {
    for (int i = 0; i < windowCount; ++i) {
        if (windows[i].window == hwnd) return windows[i].object;
    }
    return nullptr;
}

void Forget(HWND hwnd) noexcept {
    for (int i = 0; i < windowCount; ++i) {
        if (windows[i].window == hwnd) {
            windows[i] = windows[--windowCount];
            return;
        }
    }
}

}  // namespace

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

void TWindow::RegisterWindowClass(const wchar_t* name, TColor background, int iconId) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(ModuleInstance(), name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // An RGB colour's brush is made only here, for the class being
    // registered, and the class keeps it for the run.
    UniqueBrush brush;
    if (background != clNone && (background & kSystemColor)) {
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>((background & 0xFF) + 1));
    } else if (background != clNone) {
        brush.reset(CreateSolidBrush(background));
        wc.hbrBackground = brush.get();
    }
    wc.lpszClassName = name;
    if (iconId) {
        // Shared: the application window and the meter carry the same
        // picture, and the system keeps one copy of each size for both.
        const LPCWSTR id = MAKEINTRESOURCEW(iconId);
        wc.hIcon = static_cast<HICON>(LoadImageW(ModuleInstance(), id, IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), LR_SHARED));
        wc.hIconSm = static_cast<HICON>(LoadImageW(ModuleInstance(), id, IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }
    if (!RegisterClassExW(&wc)) throw EOutOfResources("ウィンドウクラスを登録できません");
    brush.release();
}

void TWindow::CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                           DWORD style, int x, int y, int width, int height, HWND parent,
                           HMENU menu) {
    // A place for the new window, before it exists (a nested creation
    // takes its own).
    if (windowCount >= kMaxWindows) throw EOutOfResources("ウィンドウを作成できません");
    TWindow* const outer = handover;
    handover = this;
    HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(), style, x, y, width, height,
                                parent, menu, ModuleInstance(), nullptr);
    handover = outer;
    if (!hwnd) {
        life_ = TLife::None;
        throw EOutOfResources("ウィンドウを作成できません");
    }
    life_ = TLife::Alive;
    // Our classes took it at WM_NCCREATE; the system's never reach us.
    if (window_.get() != hwnd) window_.reset(hwnd);
}

void TWindow::DestroyHandle() noexcept {
    // Forgotten first, so no message of the destruction reaches an object
    // on its way out.
    Forget(window_.get());
    // A window of ours destroyed with it (a child, an owned one) is
    // destroyed by us too.
    {
        TOurDestroy ours;
        window_.reset();
    }
    life_ = TLife::None;
}

LRESULT TWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefaultProc(msg, wParam, lParam);
}

LRESULT TWindow::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The default handling of WM_CLOSE destroys the window, under its object
    // and without a destroy of ours (so the window table would keep it);
    // whoever sends it, a window of ours goes only by DestroyHandle. The
    // forms and the application handle their close themselves.
    if (msg == WM_CLOSE) return 0;
    return DefWindowProcW(Handle(), msg, wParam, lParam);
}

LRESULT CALLBACK TWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam,
                                        LPARAM lParam) noexcept {
    if (!MayReceive(TReceiver::OurClass, hwnd, msg, wParam, lParam)) return 0;
    TWindow* self = ObjectOf(hwnd);
    switch (msg) {
        case WM_NCCREATE:
            // Only our own CreateWindowExW names the window's object, once;
            // any other WM_NCCREATE is ignored whole, whatever it carries.
            if (self || !handover || windowCount >= kMaxWindows) return 0;
            self = std::exchange(handover, nullptr);
            self->life_ = TLife::Creating;
            self->window_.reset(hwnd);
            windows[windowCount++] = {hwnd, self};
            break;
        case WM_CREATE:
            if (!self || self->life_ != TLife::Creating) return 0;
            break;
        case WM_DESTROY:
        case WM_NCDESTROY:
            // Ours, or the system's undoing of a creation of ours that
            // failed; another program's leaves the window as it was.
            if (!OurDestroyUnderWay() && !(self && self->life_ == TLife::Creating)) return 0;
            break;
        default: break;
    }
    // A screen reader may still hold its objects; also when the object let
    // the window go first.
    if (msg == WM_NCDESTROY) AccessibleWindowGone(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        Forget(hwnd);
        self->window_.release();  // destroyed by the system, not by us
        self->life_ = TLife::None;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (!Guard([&] { result = self->WndProc(msg, wParam, lParam); })) {
        // The default handling of WM_CLOSE destroys the window, which would
        // take a form away under its object; the close simply did not happen.
        result = msg == WM_CLOSE ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return result;
}
