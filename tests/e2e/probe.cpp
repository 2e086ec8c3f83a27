// Hooked into the meter's UI thread by the test driver, so it runs inside the
// meter's process. As a message hook (WH_GETMESSAGE) it answers questions:
// there a message box's icon handle can be compared with the system's icons,
// since the process's shared icon cache hands out the very handle the box was
// given. The answer goes back as a window property of the box, which another
// process can read.
#include <windows.h>

namespace {

constexpr wchar_t kProbeProp[] = L"KomorebiE2EIcon";
constexpr WPARAM kProbeW = 0x4B4F;
constexpr LPARAM kProbeL = 0x4D4F;
// A control's font, asked the same way: its character height (-lfHeight) as
// the window's property, plus one so that 0 still means "no answer".
constexpr wchar_t kFontProp[] = L"KomorebiE2EFontHeight";
constexpr WPARAM kFontW = 0x4B46;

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
