#include "forms/PointerMessages.h"

#include <commctrl.h>

bool LacksItsPointer(UINT msg, LPARAM lParam) noexcept {
    if (lParam) return false;
    switch (msg) {
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_NCCALCSIZE:
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_COMPAREITEM:
        case WM_DELETEITEM:
        case WM_GETTEXT:
        case WM_HELP:
        case WM_COPYDATA:
        // The system controls of ours: the up-down, the hint windows and the
        // buttons. Their ranges do not overlap, and our own classes use none
        // of them. Left out are those that take 0 to mean "only tell me"
        // (TTM_GETCURRENTTOOL, UDM_GETRANGE32, UDM_GETPOS32).
        case UDM_SETACCEL:
        case UDM_GETACCEL:
        case TTM_ADDTOOLA:
        case TTM_ADDTOOLW:
        case TTM_DELTOOLA:
        case TTM_DELTOOLW:
        case TTM_NEWTOOLRECTA:
        case TTM_NEWTOOLRECTW:
        case TTM_GETTOOLINFOA:
        case TTM_GETTOOLINFOW:
        case TTM_SETTOOLINFOA:
        case TTM_SETTOOLINFOW:
        case TTM_HITTESTA:
        case TTM_HITTESTW:
        case TTM_GETTEXTA:
        case TTM_GETTEXTW:
        case TTM_UPDATETIPTEXTA:
        case TTM_UPDATETIPTEXTW:
        case TTM_ENUMTOOLSA:
        case TTM_ENUMTOOLSW:
        case TTM_WINDOWFROMPOINT:
        case TTM_TRACKACTIVATE:
        case TTM_GETBUBBLESIZE:
        case TTM_RELAYEVENT:
        case TTM_ADJUSTRECT:
        case TTM_SETMARGIN:
        case TTM_GETMARGIN:
        case TTM_SETTITLEA:
        case TTM_SETTITLEW:
        case TTM_GETTITLE:
        case BCM_GETIDEALSIZE:
        case BCM_SETIMAGELIST:
        case BCM_GETIMAGELIST:
        case BCM_SETTEXTMARGIN:
        case BCM_GETTEXTMARGIN:
        case BCM_SETSPLITINFO:
        case BCM_GETSPLITINFO:
        case BCM_GETNOTE: return true;
        default: return false;
    }
}
