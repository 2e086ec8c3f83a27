#include "forms/MessageShapes.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using namespace rows;

constexpr TMessageRow kRowsAsWritten[] = {
#define ROW(msg, kind, w, l, text, follow) {msg, TKind::kind, w, l, TText::text, TFollow::follow},
#include "forms/MessageRows.h"
#undef ROW
};

constexpr bool Deep(const TMessageRow& r) {
    return r.follow != TFollow::Nothing || r.l.count == TCount::String ||
           r.l.count == TCount::AtWParam;
}

// Sorted by message, for the search; a message in two rows, or a row whose
// kind does not say what its pointers are, does not build.
constexpr auto kRows = [] {
    std::array<TMessageRow, std::size(kRowsAsWritten)> sorted{};
    std::copy(std::begin(kRowsAsWritten), std::end(kRowsAsWritten), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const TMessageRow& a, const TMessageRow& b) { return a.msg < b.msg; });
    return sorted;
}();

constexpr bool RowsAgree() {
    for (size_t i = 0; i < kRows.size(); ++i) {
        const TMessageRow& r = kRows[i];
        if (i > 0 && kRows[i - 1].msg == r.msg) return false;
        const bool pointers = r.w.access || r.l.access;
        switch (r.kind) {
            case TKind::Pointers:
                if (!pointers || Deep(r)) return false;
                break;
            case TKind::Deep:
                if (!Deep(r) || (r.follow != TFollow::Nothing && !r.l.size)) return false;
                break;
            case TKind::Life:
            case TKind::Dpi: break;  // judged by their own rules, not by their pointers
            default:
                if (pointers) return false;
        }
    }
    return true;
}
static_assert(RowsAgree(), "a message twice, or a row whose kind and pointers disagree");

const TMessageRow* Find(UINT msg) {
    const auto at = std::lower_bound(kRows.begin(), kRows.end(), msg,
                                     [](const TMessageRow& r, UINT m) { return r.msg < m; });
    return at != kRows.end() && at->msg == msg ? &*at : nullptr;
}

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable =
    PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr SIZE_T kLongestString = 0x10000;  // characters, with the 0

// The end of the region that holds `at`, if the region is committed memory
// of ours with the access asked and no guard page; else 0.
ULONG_PTR RegionEnd(ULONG_PTR at, unsigned char access) {
    MEMORY_BASIC_INFORMATION m{};
    if (!VirtualQuery(reinterpret_cast<const void*>(at), &m, sizeof m)) return 0;
    if (m.State != MEM_COMMIT || (m.Protect & PAGE_GUARD)) return 0;
    if ((access & kRead) && !(m.Protect & kReadable)) return 0;
    if ((access & kWrite) && !(m.Protect & kWritable)) return 0;
    return reinterpret_cast<ULONG_PTR>(m.BaseAddress) + m.RegionSize;
}

bool Reaches(ULONG_PTR at, SIZE_T size, unsigned char access) {
    const ULONG_PTR end = at + size;
    if (end < at) return false;
    while (at < end) {
        at = RegionEnd(at, access);
        if (!at) return false;
    }
    return true;
}

// A string that ends within readable memory of ours, each character wholly
// in one region.
bool ReadableString(ULONG_PTR at, SIZE_T charSize) {
    ULONG_PTR end = at;  // of the region being read
    for (SIZE_T n = 0; n < kLongestString; ++n, at += charSize) {
        if (at >= end && !(end = RegionEnd(at, kRead))) return false;
        if (end - at < charSize) return false;  // a character across the region's end
        if (charSize == 1 ? *reinterpret_cast<const char*>(at) == 0
                          : *reinterpret_cast<const wchar_t*>(at) == 0)
            return true;
    }
    return false;
}

// The pointer v of a row's parameter holds what the rule asks.
bool Holds(const TPointerRule& p, ULONG_PTR v, WPARAM w, SIZE_T charSize) {
    if (!p.access) return true;
    if (!v) return p.zeroOk || (p.count == TCount::WParam && w == 0);
    const SIZE_T size = w && p.sizeIfW ? p.sizeIfW : p.size;
    switch (p.count) {
        case TCount::One: return Reaches(v, size, p.access);
        case TCount::WParam: return Reaches(v, Elements(w, size), p.access);
        case TCount::String: return ReadableString(v, charSize);
        case TCount::AtWParam: {
            if (!Reaches(w, sizeof(DWORD), kReadWrite)) return false;
            return Reaches(v, Elements(*reinterpret_cast<const DWORD*>(w), size), p.access);
        }
    }
    return false;
}

// A tool's text as a tooltip reads it (a pointer, unless a callback or a
// resource's number) or writes it (up to chars characters).
bool ToolTextHolds(const TTTOOLINFOW& tool, bool writes, SIZE_T chars, SIZE_T charSize) {
    const auto text = reinterpret_cast<ULONG_PTR>(tool.lpszText);
    if (!text || tool.lpszText == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(tool.lpszText)) return true;
    return writes ? Reaches(text, Elements(chars, charSize), kWrite)
                  : ReadableString(text, charSize);
}

// lParam's structure, which holds, followed as far as the receiver follows
// it.
bool FollowHolds(const TMessageRow& row, WPARAM w, ULONG_PTR l, SIZE_T charSize) {
    switch (row.follow) {
        case TFollow::Nothing: return true;
        case TFollow::ToolText:
            return ToolTextHolds(*reinterpret_cast<const TTTOOLINFOW*>(l), row.l.access & kWrite,
                                 INFOTIPSIZE, charSize);
        case TFollow::ToolTextUpToW:
            return ToolTextHolds(*reinterpret_cast<const TTTOOLINFOW*>(l), true,
                                 w ? w : INFOTIPSIZE, charSize);
        case TFollow::TitleBuffer: {
            const auto& title = *reinterpret_cast<const TTGETTITLE*>(l);
            return !title.pszTitle || Reaches(reinterpret_cast<ULONG_PTR>(title.pszTitle),
                                              Elements(title.cch, sizeof(wchar_t)), kWrite);
        }
        case TFollow::HitTestTool:
            return ToolTextHolds(reinterpret_cast<const TTHITTESTINFOW*>(l)->ti, true, INFOTIPSIZE,
                                 charSize);
    }
    return false;
}

}  // namespace

TShape Describe(UINT msg) noexcept {
    if (const TMessageRow* row = Find(msg)) return {row->kind, row};
    // Registered messages (0xC000 and up) are named by a string, not by a
    // control.
    return {msg >= WM_USER && msg < 0xC000 ? TKind::Unknown : TKind::Plain, nullptr};
}

bool MissesAPointer(const TShape& shape, WPARAM w, LPARAM l) noexcept {
    if (!shape.row) return false;
    for (const auto& [p, v] : {std::pair{shape.row->w, static_cast<ULONG_PTR>(w)},
                               std::pair{shape.row->l, static_cast<ULONG_PTR>(l)}}) {
        if (p.access && !v && !p.zeroOk && !(p.count == TCount::WParam && w == 0)) return true;
    }
    return false;
}

bool PointersHold(UINT msg, WPARAM w, LPARAM l) noexcept {
    const TMessageRow* row = Find(msg);
    if (!row) return true;
    const SIZE_T charSize = row->text == TText::Ansi ? sizeof(char) : sizeof(wchar_t);
    const auto at = static_cast<ULONG_PTR>(l);
    return Holds(row->w, static_cast<ULONG_PTR>(w), w, charSize) &&
           Holds(row->l, at, w, charSize) && (!at || FollowHolds(*row, w, at, charSize));
}

bool Reachable(const void* at, SIZE_T size, unsigned char access) noexcept {
    return Reaches(reinterpret_cast<ULONG_PTR>(at), size, access);
}
