#include "forms/Origin.h"

#include <commctrl.h>

namespace {

// Our own sends under way on this thread (SendOurs).
thread_local int ourSends = 0;
// Our own destroys under way on this thread (TOurDestroy).
thread_local int ourDestroys = 0;

enum : unsigned char { kRead = 1, kWrite = 2, kReadWrite = 3 };

enum class TKind : unsigned char {
    Plain,     // no pointer
    SentOnly,  // no pointer, but only the system sends it
    Changes,   // no pointer; changes what a control shows
    Pointers,  // pointers as described, of a fixed size each
    Deep,      // a structure that holds a further pointer: looked at by DeepOk
    Life,      // creation and destruction
    Dpi,       // the form judges the rectangle itself
    Unknown,   // a control message we do not know
};

// A message's pointer in wParam or lParam: the bytes it must reach.
struct TPointer {
    ULONG_PTR at = 0;
    SIZE_T size = 0;
    unsigned char access = 0;  // 0: none
    bool optional = false;     // 0 asks for nothing
};

struct TShape {
    TKind kind = TKind::Plain;
    TPointer p[2];          // wParam's, lParam's
    bool optional = false;  // Deep: lParam may be 0
};

// A count of elements from a stranger, as a size that cannot overflow.
SIZE_T Elements(WPARAM count, SIZE_T size) {
    return count > 0x10000 ? ~SIZE_T{0} : static_cast<SIZE_T>(count) * size;
}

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

// What the documentation of Windows and of the controls we host (buttons,
// the up-down, tooltips, statics, and our forms' dialog messages) says a
// message carries. The ranges of these controls do not overlap, so the
// number alone tells; messages another class would take the same number
// for are not sent to our windows by anyone but a stranger.
TShape Describe(UINT msg, WPARAM w, LPARAM l) {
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

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable =
    PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The bytes lie wholly in committed memory of ours with the access asked.
bool Reachable(ULONG_PTR at, SIZE_T size, unsigned char access) {
    const ULONG_PTR end = at + size;
    if (end < at) return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION m{};
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &m, sizeof m)) return false;
        if (m.State != MEM_COMMIT || (m.Protect & PAGE_GUARD)) return false;
        if ((access & kRead) && !(m.Protect & kReadable)) return false;
        if ((access & kWrite) && !(m.Protect & kWritable)) return false;
        at = reinterpret_cast<ULONG_PTR>(m.BaseAddress) + m.RegionSize;
    }
    return true;
}

// A string that ends within readable memory of ours.
bool ReadableString(ULONG_PTR at, SIZE_T charSize) {
    constexpr SIZE_T kLongest = 0x10000;  // characters
    for (SIZE_T n = 0; n < kLongest;) {
        MEMORY_BASIC_INFORMATION m{};
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &m, sizeof m)) return false;
        if (m.State != MEM_COMMIT || (m.Protect & PAGE_GUARD) || !(m.Protect & kReadable))
            return false;
        const ULONG_PTR end = reinterpret_cast<ULONG_PTR>(m.BaseAddress) + m.RegionSize;
        for (; at + charSize <= end && n < kLongest; at += charSize, ++n) {
            if (charSize == 1 ? *reinterpret_cast<const char*>(at) == 0
                              : *reinterpret_cast<const wchar_t*>(at) == 0)
                return true;
        }
        if (at < end) return false;  // a character across the region's end
    }
    return false;
}

bool Wide(UINT msg) {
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

// A tool's text as a tooltip reads it (a pointer, unless a callback or a
// resource's number) or writes it (up to chars characters).
bool ToolTextOk(const TTTOOLINFOW& tool, bool writes, SIZE_T chars, SIZE_T charSize) {
    const auto text = reinterpret_cast<ULONG_PTR>(tool.lpszText);
    if (!text || tool.lpszText == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(tool.lpszText)) return true;
    return writes ? Reachable(text, Elements(chars, charSize), kWrite)
                  : ReadableString(text, charSize);
}

// A stranger's structure that holds a further pointer, looked at as the
// control would follow it.
bool DeepOk(UINT msg, WPARAM w, LPARAM l, bool optional) {
    const auto at = static_cast<ULONG_PTR>(l);
    if (!at) return optional;
    const SIZE_T charSize = Wide(msg) ? sizeof(wchar_t) : sizeof(char);
    switch (msg) {
        case WM_SETTEXT:
        case TTM_SETTITLEA:
        case TTM_SETTITLEW:
        case CCM_SETWINDOWTHEME:
        case BCM_SETNOTE: return ReadableString(at, charSize);
        case BCM_GETNOTE: {
            const auto count = static_cast<ULONG_PTR>(w);
            if (!Reachable(count, sizeof(DWORD), kReadWrite)) return false;
            const DWORD chars = *reinterpret_cast<const DWORD*>(count);
            return Reachable(at, Elements(chars, sizeof(wchar_t)), kWrite);
        }
        case TTM_GETTITLE: {
            if (!Reachable(at, sizeof(TTGETTITLE), kReadWrite)) return false;
            const auto& title = *reinterpret_cast<const TTGETTITLE*>(at);
            return !title.pszTitle || Reachable(reinterpret_cast<ULONG_PTR>(title.pszTitle),
                                                Elements(title.cch, sizeof(wchar_t)), kWrite);
        }
        case TTM_HITTESTA:
        case TTM_HITTESTW: {
            if (!Reachable(at, sizeof(TTHITTESTINFOW), kReadWrite)) return false;
            const auto& hit = *reinterpret_cast<const TTHITTESTINFOW*>(at);
            return ToolTextOk(hit.ti, true, INFOTIPSIZE, charSize);
        }
        default: break;
    }
    // The rest take a TOOLINFO (the same size in both character sets).
    const bool reads = msg == TTM_ADDTOOLA || msg == TTM_ADDTOOLW || msg == TTM_SETTOOLINFOA ||
                       msg == TTM_SETTOOLINFOW || msg == TTM_UPDATETIPTEXTA ||
                       msg == TTM_UPDATETIPTEXTW;
    if (!Reachable(at, sizeof(TTTOOLINFOW), reads ? kRead : kReadWrite)) return false;
    const auto& tool = *reinterpret_cast<const TTTOOLINFOW*>(at);
    const bool getText = msg == TTM_GETTEXTA || msg == TTM_GETTEXTW;
    return ToolTextOk(tool, !reads, getText && w ? w : INFOTIPSIZE, charSize);
}

// A pointer that must be there and is not: the null that any program can
// send, and that no control of ours takes.
bool LacksAPointer(const TShape& s, LPARAM l) {
    if (s.kind == TKind::Deep) return !l && !s.optional;
    for (const TPointer& p : s.p) {
        if (p.access && !p.at && !p.optional && p.size) return true;
    }
    return false;
}

bool PointersReachable(const TShape& s) {
    for (const TPointer& p : s.p) {
        if (p.access && p.at && !Reachable(p.at, p.size, p.access)) return false;
    }
    return true;
}

// A window of ours: ours itself or owned, through its parents and owners,
// by it.
bool Ours(HWND hwnd, HWND ours) { return ours && GetAncestor(hwnd, GA_ROOTOWNER) == ours; }

}  // namespace

bool Readable(const void* at, SIZE_T size) noexcept {
    return Reachable(reinterpret_cast<ULONG_PTR>(at), size, kRead);
}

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
    const TShape s = Describe(msg, wParam, lParam);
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
            if (LacksAPointer(s, lParam)) return false;
            if (!FromStranger()) return true;
            return s.kind == TKind::Deep ? DeepOk(msg, wParam, lParam, s.optional)
                                         : PointersReachable(s);
    }
    return false;
}

bool MayDispatch(const MSG& msg, HWND ours) noexcept {
    if (!msg.hwnd) return true;
    const UINT m = msg.message;
    // Input: a disabled window takes none, however it comes.
    if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST))
        return IsWindowEnabled(msg.hwnd) || !Ours(msg.hwnd, ours);
    // Dispatching a WM_TIMER calls its lParam; ours name no procedure.
    if (m == WM_TIMER) return msg.lParam == 0 || !Ours(msg.hwnd, ours);
    const TShape s = Describe(m, msg.wParam, msg.lParam);
    switch (s.kind) {
        case TKind::Plain: return true;
        case TKind::Changes: return IsWindowEnabled(msg.hwnd) || !Ours(msg.hwnd, ours);
        default: return !Ours(msg.hwnd, ours);
    }
}
