#include "forms/Form.h"

#include <algorithm>
#include <utility>

#include "forms/Accessible.h"
#include "forms/Dpi.h"
#include "forms/Origin.h"
#include "platform/Rules.h"
#include "platform/ShiftJis.h"

namespace {

// A form's client object is named by its caption. The window object around
// it is the system's, so a screen reader hears one window, not two.
const TAccessibility kFormAccessibility{ROLE_SYSTEM_CLIENT, L""};
const TAccessibility kDialogAccessibility{ROLE_SYSTEM_DIALOG, L""};

// The place and size a WM_DPICHANGED suggests (lParam), copied, where it can
// be trusted; false: there is none to follow. needed: the window's size at
// the new DPI.
// Windows sends the message on the window's own thread, as the window moves
// to a monitor of another scale (dragged by the user, or by SetWindowPos) or
// as its monitor's scale changes, with a rectangle in our memory on a
// monitor, of about the size the window needs there (exactly under
// per-monitor v2; the old size scaled under v1, whose frame does not scale).
// One sent from another thread is another program's, and so is its pointer:
// Wine hands it over unchanged, pointing anywhere in our memory. It is never
// read; the form still follows the DPI, in its place, as with no rectangle.
// A posted one never gets here (the loop drops it).
bool TrustedSuggestion(LPARAM lParam, SIZE needed, RECT& suggested) {
    if (!lParam || FromStranger()) return false;
    const auto* rect = reinterpret_cast<const RECT*>(lParam);
    if (!Readable(rect, sizeof *rect)) return false;
    suggested = *rect;
    const LONG width = suggested.right - suggested.left;
    const LONG height = suggested.bottom - suggested.top;
    if (width <= 0 || height <= 0) return false;
    // Half to twice the size needed: more than either frame's difference.
    if (width < needed.cx / 2 || width > needed.cx * 2) return false;
    if (height < needed.cy / 2 || height > needed.cy * 2) return false;
    return MonitorFromRect(&suggested, MONITOR_DEFAULTTONULL) != nullptr;
}

}  // namespace

TForm::TForm(TFormHost& application, const TFormSpec& design)
    : application_(application), spec_(design) {
    RegisterWindowClass(design.className, design.color, design.iconId);
    CreateHandle(design.exStyle, design.className, L"", design.style, design.left, design.top,
                 design.clientWidth, design.clientHeight, application_.FormOwner(), nullptr);
    dpi_ = DpiForWindow(Handle());
    font_ = MakeFont(design.font, dpi_);
    Resize();
    application_.FormCreated(*this);
}

// Forgotten by the application before its window goes, with the tooltip
// window that it owns.
TForm::~TForm() { application_.FormDestroyed(*this); }

int32_t TForm::Left() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.left;
}

int32_t TForm::Top() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.top;
}

void TForm::SetLeft(int32_t left) { MoveTo(left, Top()); }
void TForm::SetTop(int32_t top) { MoveTo(Left(), top); }

void TForm::MoveTo(int left, int top) {
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    SetWindowTextW(Handle(), Widen(caption).c_str());
}

void TForm::Show() {
    if (visible_) {
        if (!application_.Minimized()) SetForegroundWindow(Handle());
        return;
    }
    // The show handler finds the controls' windows made, and the values set
    // on them so far shown there.
    CreateControls();
    visible_ = true;
    Fire(OnShow, this);
    // Hidden while its handler ran (the session ended under its error box):
    // it stays hidden.
    if (!visible_) return;
    if (!shownBefore_) {
        shownBefore_ = true;
        if (spec_.position == TPosition::poScreenCenter) {
            RECT r{};
            GetWindowRect(Handle(), &r);
            MoveTo(CenteredEdge(GetSystemMetrics(SM_CXSCREEN), r.right - r.left),
                   CenteredEdge(GetSystemMetrics(SM_CYSCREEN), r.bottom - r.top));
        }
    }
    // Focus rectangles and access keys show only after keyboard use, as in
    // dialogs.
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
    if (!application_.Minimized()) ShowWindow(Handle(), SW_SHOW);
}

void TForm::Hide() {
    if (!visible_) return;
    Fire(OnHide, this);
    visible_ = false;
    ShowWindow(Handle(), SW_HIDE);
}

void TForm::Close() {
    if (application_.CloseHides(*this)) Hide();
}

void TForm::CreateControls() {
    if (controlsCreated_) return;
    // A control whose window could not be made raises; a later call makes
    // the rest.
    for (TChild* control : controls_) {
        if (!control->Handle()) control->MakeWindows();
    }
    controlsCreated_ = true;
}

void TForm::Constructed() {
    if (!spec_.controlsAtFirstShow) CreateControls();
}

void TForm::AddControl(TChild* control) { controls_.push_back(control); }

void TForm::RemoveControl(TChild* control) noexcept {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TForm::Resize() {
    const SIZE size = WindowSizeForClient(spec_.clientWidth, spec_.clientHeight, spec_.style,
                                          spec_.exStyle, dpi_);
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Per-monitor v2 (Windows 10 and 11, Wine 10) draws the frame at the
    // window's DPI, so the size above gives the client area exactly and this
    // changes nothing. It is kept for per-monitor v1 (Windows 8.1, Wine 8),
    // whose frame keeps the system's DPI, and for a DPI change that is not the
    // window's own (another program's message): there the client area comes
    // out smaller or larger than asked, so correct by the difference.
    const int width = ScaleForDpi(spec_.clientWidth, dpi_);
    const int height = ScaleForDpi(spec_.clientHeight, dpi_);
    RECT client{};
    GetClientRect(Handle(), &client);
    if (client.right != width || client.bottom != height) {
        SetWindowPos(Handle(), nullptr, 0, 0, size.cx + width - client.right,
                     size.cy + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::ApplyDpi(UINT dpi, const RECT* suggested) {
    dpi_ = dpi;
    // The old font goes at the end, once every control has the new one: the
    // radio groups hold it until then. A font the system refuses keeps the
    // old one rather than none.
    UniqueFont old;
    if (UniqueFont font = MakeFont(spec_.font, dpi_)) old = std::exchange(font_, std::move(font));
    // The window goes where Windows suggests: keeping the old top-left while
    // it grows could push it back across the monitor's edge and set off
    // another change. Under per-monitor v2 the suggested size is the scaled
    // client area in the new DPI's frame, and Resize keeps it; under v1 the
    // frame does not scale, the suggestion misses the client size by the
    // frame's difference, and Resize corrects the size.
    if (suggested) {
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Resize();
    // A control whose window is not made yet makes it at the form's DPI.
    for (TChild* control : controls_) {
        if (control->Handle()) control->ApplyDpi(dpi_);
    }
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TForm::FocusControl() {
    HWND target = focus_;
    if (!target || !IsWindow(target) || !IsChild(Handle(), target) || !IsWindowEnabled(target)) {
        target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    }
    if (target) SetFocus(target);
}

void TForm::Activate(WORD state) {
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focus_ = focus;
    } else {
        application_.FormActivated(*this);
        FocusControl();
    }
}

LRESULT TForm::DefaultButton() const {
    // The dialog manager's Enter presses the button this names. A dialog
    // moves its default along with the focus; ours is simply the focused
    // push button, however the focus got there.
    // A disabled one is pressed by nothing.
    HWND focus = GetFocus();
    if (!focus || !IsChild(Handle(), focus) || !IsWindowEnabled(focus)) return 0;
    if (!(SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return 0;
    return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
}

void TForm::DpiChanged(UINT dpi, LPARAM lParam) {
    // Another program can send any number; one no screen has would shrink
    // the form past reading or grow it past the screen. Everything is
    // checked before anything changes, so a change is followed wholly or
    // not at all.
    if (!IsScreenDpi(dpi)) return;
    RECT suggested{};
    const SIZE needed =
        WindowSizeForClient(spec_.clientWidth, spec_.clientHeight, spec_.style, spec_.exStyle, dpi);
    ApplyDpi(dpi, TrustedSuggestion(lParam, needed, suggested) ? &suggested : nullptr);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Notifications go back to the control that raised them.
    if (LRESULT result; ReflectToChild(controls_, msg, wParam, lParam, result)) return result;
    switch (msg) {
        case WM_COMMAND:
            // Esc: the dialog manager asks to cancel, and a keyboard user
            // expects a dialog to go, as by its close box.
            if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
                if (application_.CancelHides(*this)) Hide();
                return 0;
            }
            break;
        case WM_CLOSE: Close(); return 0;
        case WM_SYSCOMMAND:
            // Minimising takes the whole program to its taskbar entry.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                application_.Minimize();
                return 0;
            }
            break;
        case WM_ACTIVATE: Activate(LOWORD(wParam)); return 0;
        case WM_SETFOCUS: FocusControl(); return 0;
        case DM_GETDEFID: return DefaultButton();
        case WM_DPICHANGED: DpiChanged(HIWORD(wParam), lParam); return 0;
        case WM_GETOBJECT:
            if (LRESULT object =
                    AccessibleObject(Handle(), wParam, lParam,
                                     spec_.dialog ? kDialogAccessibility : kFormAccessibility))
                return object;
            break;
        case WM_SETCURSOR: hints_.PointerOver(); break;
        default: break;
    }
    return DefaultProc(msg, wParam, lParam);
}
