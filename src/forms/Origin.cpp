#include "forms/Origin.h"

#include <commctrl.h>

#include "forms/MessageShapes.h"

namespace {

// Our own sends under way on this thread (SendOurs).
thread_local int ourSends = 0;
// Our own destroys under way on this thread (TOurDestroy).
thread_local int ourDestroys = 0;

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
