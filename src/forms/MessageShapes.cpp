#include "forms/MessageShapes.h"

#include <commctrl.h>

namespace {

TShape Plain() { return {}; }
TShape Kind(TKind kind) {
    TShape s;
    s.kind = kind;
    return s;
}
TShape InL(LPARAM l, SIZE_T size, unsigned char access, bool optional = false) {
    TShape s;
    s.kind = TKind::Pointers;
    s.p[1] = {static_cast<ULONG_PTR>(l), size, access, optional};
    return s;
}
TShape DeepL(bool optional = false) {
    TShape s;
    s.kind = TKind::Deep;
    s.optional = optional;
    return s;
}

}  // namespace

// What the documentation of Windows and of the controls we host (buttons,
// the up-down, tooltips, statics, and our forms' dialog messages) says a
// message carries. The ranges of these controls do not overlap, so the
// number alone tells; messages another class would take the same number
// for are not sent to our windows by anyone but a stranger.
TShape Describe(UINT msg, WPARAM w, LPARAM l) noexcept {
    switch (msg) {
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_DESTROY:
        case WM_NCDESTROY: return Kind(TKind::Life);
        case WM_DPICHANGED: return Kind(TKind::Dpi);
        case WM_GETTEXTLENGTH:
        case WM_GETOBJECT: return Kind(TKind::SentOnly);
        case WM_GETTEXT: return InL(l, Elements(w, sizeof(wchar_t)), kWrite, w == 0);
        case WM_SETTEXT: return DeepL(true);
        case WM_NCCALCSIZE: return InL(l, w ? sizeof(NCCALCSIZE_PARAMS) : sizeof(RECT), kReadWrite);
        case WM_GETMINMAXINFO: return InL(l, sizeof(MINMAXINFO), kReadWrite);
        case WM_WINDOWPOSCHANGING: return InL(l, sizeof(WINDOWPOS), kReadWrite);
        case WM_WINDOWPOSCHANGED: return InL(l, sizeof(WINDOWPOS), kRead);
        case WM_STYLECHANGING: return InL(l, sizeof(STYLESTRUCT), kReadWrite);
        case WM_STYLECHANGED: return InL(l, sizeof(STYLESTRUCT), kRead);
        case WM_NOTIFY: return InL(l, sizeof(NMHDR), kRead);
        case WM_DRAWITEM: return InL(l, sizeof(DRAWITEMSTRUCT), kRead);
        case WM_MEASUREITEM: return InL(l, sizeof(MEASUREITEMSTRUCT), kReadWrite);
        case WM_COMPAREITEM: return InL(l, sizeof(COMPAREITEMSTRUCT), kRead);
        case WM_DELETEITEM: return InL(l, sizeof(DELETEITEMSTRUCT), kRead);
        case WM_HELP: return InL(l, sizeof(HELPINFO), kRead);
        case WM_COPYDATA: return InL(l, sizeof(COPYDATASTRUCT), kRead);
        case WM_GETDLGCODE: return InL(l, sizeof(MSG), kRead, true);
        case WM_SIZING:
        case WM_MOVING: return InL(l, sizeof(RECT), kReadWrite);

        // Buttons and statics: handles and numbers only.
        case BM_SETCHECK:
        case BM_SETSTATE:
        case BM_CLICK:
        case BM_SETIMAGE:
        case STM_SETICON:
        case STM_SETIMAGE: return Kind(TKind::Changes);

        // Our forms' dialog messages (DM_SETDEFID is also TTM_ACTIVATE).
        case DM_GETDEFID:
        case DM_SETDEFID:
        case DM_REPOSITION:
        // Tooltips.
        case TTM_SETDELAYTIME:
        case TTM_GETTOOLCOUNT:
        case TTM_TRACKPOSITION:
        case TTM_SETTIPBKCOLOR:
        case TTM_SETTIPTEXTCOLOR:
        case TTM_GETDELAYTIME:
        case TTM_GETTIPBKCOLOR:
        case TTM_GETTIPTEXTCOLOR:
        case TTM_SETMAXTIPWIDTH:
        case TTM_GETMAXTIPWIDTH:
        case TTM_POP:
        case TTM_UPDATE:
        case TTM_POPUP: return Plain();
        case TTM_DELTOOLA:
        case TTM_DELTOOLW:
        case TTM_NEWTOOLRECTA:
        case TTM_NEWTOOLRECTW:
        case TTM_TRACKACTIVATE:
        case TTM_GETBUBBLESIZE: return InL(l, sizeof(TTTOOLINFOW), kRead);
        case TTM_RELAYEVENT: return InL(l, sizeof(MSG), kRead);
        case TTM_WINDOWFROMPOINT: return InL(l, sizeof(POINT), kRead);
        case TTM_SETMARGIN: return InL(l, sizeof(RECT), kRead);
        case TTM_GETMARGIN: return InL(l, sizeof(RECT), kWrite);
        case TTM_ADJUSTRECT: return InL(l, sizeof(RECT), kReadWrite);
        case TTM_ADDTOOLA:
        case TTM_ADDTOOLW:
        case TTM_SETTOOLINFOA:
        case TTM_SETTOOLINFOW:
        case TTM_UPDATETIPTEXTA:
        case TTM_UPDATETIPTEXTW:
        case TTM_GETTOOLINFOA:
        case TTM_GETTOOLINFOW:
        case TTM_ENUMTOOLSA:
        case TTM_ENUMTOOLSW:
        case TTM_HITTESTA:
        case TTM_HITTESTW:
        case TTM_GETTEXTA:
        case TTM_GETTEXTW:
        case TTM_SETTITLEA:
        case TTM_SETTITLEW:
        case TTM_GETTITLE:
        case CCM_SETWINDOWTHEME: return DeepL();
        case TTM_GETCURRENTTOOLA:
        case TTM_GETCURRENTTOOLW: return DeepL(true);

        // The up-down.
        case UDM_SETRANGE:
        case UDM_SETPOS:
        case UDM_SETRANGE32:
        case UDM_SETPOS32: return Kind(TKind::Changes);
        case UDM_GETRANGE:
        case UDM_GETPOS:
        case UDM_SETBUDDY:
        case UDM_GETBUDDY:
        case UDM_SETBASE:
        case UDM_GETBASE: return Plain();
        case UDM_SETACCEL: return InL(l, Elements(w, sizeof(UDACCEL)), kRead);
        case UDM_GETACCEL: return InL(l, Elements(w, sizeof(UDACCEL)), kWrite);
        case UDM_GETRANGE32: {
            TShape s = InL(l, sizeof(INT), kWrite, true);
            s.p[0] = {static_cast<ULONG_PTR>(w), sizeof(INT), kWrite, true};
            return s;
        }
        case UDM_GETPOS32: return InL(l, sizeof(BOOL), kWrite, true);

        // The buttons of the common controls.
        case BCM_GETIDEALSIZE: return InL(l, sizeof(SIZE), kReadWrite);
        case BCM_SETIMAGELIST: return InL(l, sizeof(BUTTON_IMAGELIST), kRead);
        case BCM_GETIMAGELIST: return InL(l, sizeof(BUTTON_IMAGELIST), kWrite);
        case BCM_SETTEXTMARGIN: return InL(l, sizeof(RECT), kRead);
        case BCM_GETTEXTMARGIN: return InL(l, sizeof(RECT), kWrite);
        case BCM_SETSPLITINFO: return InL(l, sizeof(BUTTON_SPLITINFO), kRead);
        case BCM_GETSPLITINFO: return InL(l, sizeof(BUTTON_SPLITINFO), kReadWrite);
        case BCM_SETNOTE:
        case BCM_GETNOTE: return DeepL();
        case BCM_SETDROPDOWNSTATE:
        case BCM_GETNOTELENGTH:
        case BCM_SETSHIELD:

        // The common controls' own.
        case CCM_SETUNICODEFORMAT:
        case CCM_GETUNICODEFORMAT:
        case CCM_SETVERSION:
        case CCM_GETVERSION:
        case CCM_DPISCALE: return Plain();
        default:
            // Registered messages (0xC000 and up) are named by a string, not
            // by a control.
            return msg >= WM_USER && msg < 0xC000 ? Kind(TKind::Unknown) : Plain();
    }
}

bool Wide(UINT msg) noexcept {
    switch (msg) {
        case TTM_ADDTOOLA:
        case TTM_SETTOOLINFOA:
        case TTM_UPDATETIPTEXTA:
        case TTM_GETTOOLINFOA:
        case TTM_ENUMTOOLSA:
        case TTM_HITTESTA:
        case TTM_GETTEXTA:
        case TTM_SETTITLEA:
        case TTM_GETCURRENTTOOLA: return false;
        default: return true;
    }
}
